/*
 * Keeps a local mirror of an object tree and reports which registered nodes a merge changed. Two
 * trees share the same paths: the data, and a meta tree holding ids and change marks. A merge
 * first changes the data and marks meta nodes through invalidate and noteChange; bubbleChanges
 * then walks the meta tree, clears the marks and calls the notifier. This order lets a handler see
 * the merge finished, not half done.
 */
#include "ogf/OgfRoot.h"

#include "ogf/ogf_symbol.h"

#include <cstdio>
#include <exception>

namespace Sorvane::Communication::Persistance {

namespace {

ogf_sym_t publicationKey()
{
    static const ogf_sym_t key = ogf_str2sym("publication_id");
    return key;
}

ogf_sym_t invalidatedKey()
{
    static const ogf_sym_t key = ogf_str2sym("invalidated");
    return key;
}

// A missing entry reads as 0, which can stand for "not registered" and "not marked" because ids
// start at 1.
int intEntry(const _ogf_t* hash, ogf_sym_t key)
{
    int32_t value = 0;
    return ogf_hash_get_int(hash, key, &value) ? value : 0;
}

// The publication id of a meta node, 0 when it is not registered.
int registeredId(const _ogf_t* meta)
{
    return OGF_IS_HASH(meta) ? intEntry(meta, publicationKey()) : 0;
}

_ogf_t* locate(_ogf_t* root, const ogf_path_t* path)
{
    // A local copy of the root pointer, so the lookup has a slot to work on; the 0 below asks for
    // no creation.
    _ogf_t* slot = root;
    return root ? ogf_get_path_location_create(&slot, path, 0) : nullptr;
}

struct MergeContext {
    OgfRoot* root;
    bool changed;
};

struct BubbleContext {
    _ogf_t* data;
    IPublishNotifyer* notifyer;
    std::map<int, PublicationChanges>* changes;
};

} // namespace

OgfRoot::OgfRoot(IPublishNotifyer* notifyer)
    : OgfObject(ogf_new_hash(), Adopt{})
    , meta_ogf(new OgfObject(OGF_TYPE_HASH))
    , _notifyer(notifyer)
{
}

int OgfRoot::registerPublication(const std::string& path)
{
    ogf_path_t* parsed = ogf_path_parse(path.c_str());
    if (!parsed)
        return -1;
    _ogf_t* slot = meta_ogf->node();
    _ogf_t* meta = ogf_get_path_location_create(&slot, parsed, 1);
    ogf_path_free(parsed);
    if (!OGF_IS_HASH(meta) || intEntry(meta, publicationKey()) >= 1)
        return -1;
    // Raised only after the checks, so a refused path uses up no id.
    ++_publicationCounter;
    ogf_hash_set_int(meta, publicationKey(), _publicationCounter);
    return _publicationCounter;
}

void OgfRoot::noteChange(_ogf_t* meta, int id, const ogf_path_t* path, int32_t depth)
{
    ogf_hash_set_int(meta, invalidatedKey(), 1);
    PublicationChanges& changes = _changes[id];
    // Once a node is marked whole, further detail adds nothing for the receiver.
    if (changes.whole)
        return;
    // A change at the node itself leaves no steps to list. With 64 changes listed, the next one
    // turns the note into whole and drops the list, which bounds its size.
    if (depth >= path->count || changes.below.size() >= PublicationChanges::Listed) {
        changes.whole = true;
        changes.below.clear();
        return;
    }
    // Keeps the steps after the node's own: for a change at a, b, c and a node registered at a
    // (depth 1), b and c are stored.
    changes.below.emplace_back(path->steps + depth, path->steps + path->count);
}

// Lists only appear in the meta tree for index steps; they hold no id.
int OgfRoot::invalidateTree(_ogf_t* meta, const ogf_path_t* path, void* context, void*)
{
    // The walked path ends at the node itself, so depth equals its count and noteChange marks it
    // as whole.
    if (const int id = registeredId(meta); id > 0)
        static_cast<OgfRoot*>(context)->noteChange(meta, id, path, path->count);
    return 0;
}

void OgfRoot::invalidate(const ogf_path_t* path, bool ancestors, bool subtree)
{
    if (!path)
        return;
    if (subtree) {
        _ogf_t* meta = locate(meta_ogf->node(), path);
        if (OGF_IS_HASH(meta)) {
            ogf_walk(meta, path, invalidateTree, this, nullptr);
            if (!ancestors)
                return;
        }
        // No meta node at the change: it lies below a registered node, which changed with it.
    } else if (!ancestors) {
        return;
    }
    // Climbs from the changed path to its first step. With nodes registered at a and at a, b, a
    // change at a, b, c that has no meta node notes c for the second, then b, c for the first.
    // After a subtree walk the node at the path is met again, but is already whole.
    for (int32_t n = path->count; n >= 1; --n) {
        ogf_path_t* prefix = ogf_path_prefix(path, n);
        _ogf_t* meta = locate(meta_ogf->node(), prefix);
        ogf_path_free(prefix);
        if (const int id = registeredId(meta); id > 0)
            noteChange(meta, id, path, n);
    }
}

int OgfRoot::bubbleOne(_ogf_t* meta, const ogf_path_t* path, void* context, void*)
{
    if (!OGF_IS_HASH(meta) || intEntry(meta, invalidatedKey()) <= 0)
        return 0;
    // Cleared before the handler runs, so a throwing handler does not leave the mark set and get
    // the same change again.
    ogf_hash_set_int(meta, invalidatedKey(), 0);
    auto* bubble = static_cast<BubbleContext*>(context);
    _ogf_t* data = locate(bubble->data, path);
    const int id = intEntry(meta, publicationKey());
    if (!data || id <= 0 || !bubble->notifyer)
        return 0;
    // A node marked without a note of what changed is reported as changed whole.
    PublicationChanges changes{true, {}};
    // Moved out of the map before the call, so the handler's argument does not depend on the map.
    if (const auto noted = bubble->changes->find(id); noted != bubble->changes->end()) {
        changes = std::move(noted->second);
        bubble->changes->erase(noted);
    }
    // One handler's failure must neither stop the others nor take the process down.
    try {
        bubble->notifyer->onPublicationChanges(id, OgfObject::Ptr(new OgfObject(data, false)), changes);
    } catch (const std::exception& e) {
        std::printf("bubbleChanges Exception %s\n", e.what());
    } catch (...) {
        std::printf("bubbleChanges Exception %s\n", "(unknown)");
    }
    return 0;
}

void OgfRoot::bubbleChanges()
{
    BubbleContext context{_node, _notifyer, &_changes};
    ogf_walk(meta_ogf->node(), nullptr, bubbleOne, &context, nullptr);
    // Drops notes that were not delivered, as when the data node is gone or there is no notifier.
    _changes.clear();
}

// Runs in the middle of the merge, so it only marks; reporting waits until ogf_merge_ex has
// returned.
void OgfRoot::onMergeChange(_ogf_t*, _ogf_t*, const ogf_path_t* path, ogf_sym_t, void* context, void*)
{
    auto* merge = static_cast<MergeContext*>(context);
    merge->changed = true;
    merge->root->invalidate(path, false, true);
}

bool OgfRoot::mergePublication(const OgfObject& value, const std::string& path)
{
    _ogf_t* incoming = value.node();
    if (!OGF_IS_HASH(_node) || !incoming)
        return false;
    ogf_path_t* parsed = ogf_path_parse(path.c_str());
    if (!parsed)
        return false;
    _ogf_t* slot = _node;
    _ogf_t* target = ogf_get_path_location_create(&slot, parsed, 1);
    bool result = target != nullptr;
    if (!target) {
        // below a scalar, a malformed step: nothing was created
    } else if (target->common.type == incoming->common.type && OGF_IS_CONTAINER(incoming)) {
        MergeContext context{this, false};
        ogf_merge_ex(target, incoming, parsed, onMergeChange, &context, nullptr);
        if (context.changed)
            bubbleChanges();
    } else if (target->common.type == incoming->common.type && ogf_compare(target, incoming) == OGF_CMP_EQUAL) {
        // the same scalar again: nothing changed
    } else if (parsed->count == 0) {
        // Also keeps the code below from reading the step before the first one.
        result = false; // the mirror's root stays a hash
    } else {
        ogf_path_t* parentPath = ogf_path_prefix(parsed, parsed->count - 1);
        _ogf_t* parent = locate(_node, parentPath);
        ogf_path_free(parentPath);
        const ogf_path_step_t last = parsed->steps[parsed->count - 1];
        // The parent takes over this reference when it places the node, while the caller's handle
        // keeps its own. The old target may be freed by the placing and is not used after it.
        ogf_ref(incoming);
        int placed = -1;
        if (last.kind == OGF_STEP_KEY && OGF_IS_HASH(parent))
            placed = ogf_hash_set(parent, last.value, incoming);
        else if (last.kind == OGF_STEP_INDEX && OGF_IS_LIST(parent))
            placed = ogf_list_set(parent, static_cast<int32_t>(last.value), incoming); // replaces, never shifts
        if (placed < 0) {
            ogf_unref(incoming);
            result = false;
        } else {
            invalidate(parsed, false, true);
            bubbleChanges();
        }
    }
    ogf_path_free(parsed);
    return result;
}

// Sets no marks and calls no handler, so receivers are not told that the data went away.
bool OgfRoot::clear()
{
    ogf_hash_clear(_node);
    return true;
}

} // namespace Sorvane::Communication::Persistance
