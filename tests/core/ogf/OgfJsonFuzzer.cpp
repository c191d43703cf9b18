// Peer input end to end: a publication path and two JSON documents, imported, merged into each other
// and into a mirror, exported and re-imported. Export of an import must be stable after one round.
#include "ogf/OgfRoot.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Sorvane::Communication::Persistance;

namespace {

// The stability check needs the same options for import and export. Passing nullptr instead takes
// the default form, which the wrapped tree covers.
const ogf_convert_options kCompact = {OGF_CONVERT_NO_ROOT, nullptr};

// Reads the type of each published node, so that the node is really accessed.
class Sink : public IPublishNotifyer {
public:
    void onPublication(int, Poco::AutoPtr<OgfObject> node) override { types += node->type(); }
    int types = 0;
};

// Gives an empty string if the export fails. The exported buffer belongs to the caller and is
// released with free().
std::string exportText(const _ogf_t* tree, const ogf_convert_options* options)
{
    char* text = nullptr;
    size_t length = 0;
    if (ogf_json_export(tree, nullptr, &text, &length, options) != 0)
        return std::string();
    std::string out(text, length);
    std::free(text);
    return out;
}

// Formats the path of each reported change only to exercise the formatter on paths built by the
// merge.
void noteChange(_ogf_t*, _ogf_t*, const ogf_path_t* path, ogf_sym_t, void*, void*)
{
    std::free(ogf_path_format(path));
}

// Returns null for text that does not parse; otherwise the caller owns the tree and has to unref
// it.
_ogf_t* import(const std::string& text, const ogf_convert_options* options)
{
    _ogf_t* node = nullptr;
    if (ogf_json_import(nullptr, text.data(), text.size(), &node, options) != 0)
        return nullptr;
    return node;
}

// Compares the first export with the export of its re-import, not with the input, whose spacing
// may differ. abort() is what makes the fuzzer report a failure.
void checkStable(const _ogf_t* tree)
{
    const std::string once = exportText(tree, &kCompact);
    if (once.empty())
        return; // a tree with a type JSON cannot hold
    _ogf_t* again = import(once, &kCompact);
    if (!again)
        std::abort();
    if (exportText(again, &kCompact) != once)
        std::abort();
    ogf_unref(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Splits at the first two line breaks: "/a", "{}" and "[]" on three lines become path, first
    // and second. Without a break the whole input is the path and both documents stay empty;
    // further breaks stay in the second.
    const std::size_t firstBreak = input.find('\n');
    const std::string path = input.substr(0, firstBreak);
    std::string first, second;
    if (firstBreak != std::string::npos) {
        const std::string rest = input.substr(firstBreak + 1);
        const std::size_t secondBreak = rest.find('\n');
        first = rest.substr(0, secondBreak);
        if (secondBreak != std::string::npos)
            second = rest.substr(secondBreak + 1);
    }

    _ogf_t* a = import(first, &kCompact);
    _ogf_t* b = import(second, &kCompact);
    _ogf_t* wrapped = import(first, nullptr);

    Sink sink;
    OgfRoot::Ptr mirror = new OgfRoot(&sink);
    mirror->registerPublication(path);
    mirror->registerPublication("/");
    ogf_path_t* parsed = ogf_path_parse(path.c_str());
    // Only a path with more than one part has a parent to register; a path that did not parse is
    // skipped.
    if (parsed && parsed->count > 1) {
        ogf_path_t* parent = ogf_path_prefix(parsed, parsed->count - 1);
        char* parentText = ogf_path_format(parent);
        mirror->registerPublication(parentText);
        std::free(parentText);
        ogf_path_free(parent);
    }

    if (a) {
        checkStable(a);
        // The tree is used again below and unreferenced at the end, so the handle has to hold a
        // reference of its own.
        OgfObject::Ptr handle = new OgfObject(a, true);
        mirror->mergePublication(*handle, path);
        handle->getNumber(path, 0.0);
        handle->getString(path, "");
    }
    if (a && b) {
        // Merges b into a, so a is checked for stability a second time, now with a content no
        // single document gave it.
        ogf_merge_ex(a, b, parsed, noteChange, nullptr, nullptr);
        checkStable(a);
        ogf_compare(a, b);
        OgfObject::Ptr handle = new OgfObject(b, true);
        mirror->mergePublication(*handle, path);
    }
    std::free(ogf_dump_text(mirror->node()));
    exportText(mirror->node(), nullptr);
    if (wrapped)
        exportText(wrapped, nullptr);
    mirror->clear();

    ogf_path_free(parsed);
    ogf_unref(a);
    ogf_unref(b);
    ogf_unref(wrapped);
    return 0;
}
