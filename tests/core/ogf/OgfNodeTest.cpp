/*
 * Checks the basic rules of ogf nodes: who owns them, how hashes and lists store them, and how two
 * trees compare. A new node belongs to its creator through one reference; a successful set, append
 * or insert turns that into an attachment to the container, while a refused call leaves it with
 * the caller. Larger containers are checked against a plain model built beside them, so a faster
 * lookup must not change the visible order. Trees up to 100000 levels deep are freed and compared
 * to show that nesting costs no call stack.
 */
#include "ogf/ogf.h"
#include "ogf/ogf_symbol.h"

#include "OgfTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using OgfTest::intList;

namespace {

// The hash takes over each new int, so the caller has only the returned hash to release.
ogf_t* intHash(std::initializer_list<std::pair<const char*, int>> entries)
{
    ogf_t* hash = ogf_new_hash();
    for (const auto& [key, value] : entries)
        ogf_hash_set(hash, ogf_str2sym(key), ogf_new_int(value));
    return hash;
}

TEST(OgfNode, SetIntoHashTurnsTheReferenceIntoAnAttachment)
{
    ogf_t* hash = ogf_new_hash();
    ogf_t* first = ogf_new_int(1);
    const ogf_sym_t key = ogf_str2sym("node-a");
    ASSERT_EQ(ogf_hash_set(hash, key, first), 0);
    // The set spends the creator's reference and counts an attachment instead, so first now lives
    // only as long as the hash holds it.
    EXPECT_EQ(first->common.refcnt, 0);
    EXPECT_EQ(first->common.attach, 1);
    // Replacing frees the first node: LeakSanitizer and AddressSanitizer watch the rest.
    ASSERT_EQ(ogf_hash_set(hash, key, ogf_new_int(2)), 0);
    int32_t value = 0;
    EXPECT_TRUE(ogf_hash_get_int(hash, key, &value));
    EXPECT_EQ(value, 2);
    ogf_unref(hash);
}

TEST(OgfNode, NodeHeldByTwoHashesSurvivesOne)
{
    ogf_t* shared = ogf_new_string("kept");
    ogf_t* a = ogf_new_hash();
    ogf_t* b = ogf_new_hash();
    // Each set below spends one reference. A new node has just one, so a second is taken before
    // the node goes into two hashes.
    ogf_ref(shared);
    ogf_hash_set(a, ogf_str2sym("node-s"), shared);
    ogf_hash_set(b, ogf_str2sym("node-s"), shared);
    EXPECT_EQ(shared->common.attach, 2);
    // Drops one of the two attachments; the string has to stay readable through b.
    ogf_unref(a);
    EXPECT_STREQ(ogf_get_string(ogf_hash_get(b, ogf_str2sym("node-s"))), "kept");
    ogf_unref(b);
}

TEST(OgfNode, TypedHashAccessors)
{
    ogf_t* hash = ogf_new_hash();
    const ogf_sym_t k = ogf_str2sym("node-k");
    // The result tells whether the hash changed: 1 for a new or different value, 0 when the same
    // value was there already, -1 when nothing could be set.
    EXPECT_EQ(ogf_hash_set_int(hash, k, 4), 1);
    EXPECT_EQ(ogf_hash_set_int(hash, k, 4), 0);
    EXPECT_EQ(ogf_hash_set_int(hash, k, 5), 1);
    // The key exists but holds an int, so a typed read reports failure and does not convert.
    EXPECT_FALSE(ogf_hash_get_symbol(hash, k, nullptr));
    // Replaces the int under the same key with a symbol, since a bool is stored as a symbol node.
    EXPECT_EQ(ogf_hash_set_bool(hash, k, 1), 1);
    ogf_sym_t sym = 0;
    EXPECT_TRUE(ogf_hash_get_symbol(hash, k, &sym));
    EXPECT_EQ(sym, OGF_SYM_TRUE);
    EXPECT_EQ(ogf_hash_set_int(nullptr, k, 1), -1);
    ogf_unref(hash);
}

TEST(OgfNode, KeyZeroAndNonHashAreRefusedWithoutTakingTheReference)
{
    ogf_t* node = ogf_new_int(1);
    ogf_t* hash = ogf_new_hash();
    // Key 0 is not a valid key, which is why the tests that use raw numbers as keys start at 1.
    EXPECT_EQ(ogf_hash_set(hash, 0, node), -1);
    EXPECT_EQ(ogf_hash_set(node, 1, hash), -1);
    // Still the creator's one reference, so both nodes must be released here.
    EXPECT_EQ(node->common.refcnt, 1);
    ogf_unref(node);
    ogf_unref(hash);
}

TEST(OgfNode, LargeHashKeepsPreorderAndFindsEveryKey)
{
    // Keys inserted in an order that is neither sorted nor a chain, through the index threshold.
    ogf_t* hash = ogf_new_hash();
    std::vector<ogf_sym_t> keys;
    for (uint32_t i = 0; i < 500; ++i)
        keys.push_back(((i * 7919u) % 1000u) + 1u);
    for (ogf_sym_t k : keys)
        ogf_hash_set(hash, k, ogf_new_int(static_cast<int32_t>(k)));
    ASSERT_EQ(ogf_hash_count(hash), 500);
    for (ogf_sym_t k : keys) {
        int32_t v = 0;
        ASSERT_TRUE(ogf_hash_get_int(hash, k, &v)) << k;
        EXPECT_EQ(static_cast<ogf_sym_t>(v), k);
    }
    // Pre-order of the plain insertion tree, rebuilt here without the index.
    struct Node {
        ogf_sym_t key;
        int left = -1, right = -1;
    };
    std::vector<Node> tree;
    for (ogf_sym_t k : keys) {
        tree.push_back({k});
        if (tree.size() == 1)
            continue;
        int at = 0;
        for (;;) {
            // Smaller keys go left, the others right. With 1, 920, 839, 758 this puts 920 to the
            // right of 1, 839 to the left of 920 and 758 to the left of 839. The reference is safe
            // to write through because the vector does not grow inside this loop.
            int& next = k < tree[at].key ? tree[at].left : tree[at].right;
            if (next < 0) {
                next = static_cast<int>(tree.size() - 1);
                break;
            }
            at = next;
        }
    }
    std::vector<ogf_sym_t> expected;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        int at = stack.back();
        stack.pop_back();
        expected.push_back(tree[at].key);
        // The right child is pushed first so that the left one is popped first, which gives node,
        // left, right.
        if (tree[at].right >= 0)
            stack.push_back(tree[at].right);
        if (tree[at].left >= 0)
            stack.push_back(tree[at].left);
    }
    int32_t n = 0;
    ogf_hash_entry_t** entries = ogf_hash_entries(hash, &n);
    ASSERT_EQ(n, 500);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(entries[i]->key, expected[i]) << i;
    // Only the array of pointers is the caller's; the entries belong to the hash, which is
    // released afterwards.
    free(entries);
    ogf_unref(hash);
}

TEST(OgfNode, DeepAndLongTreesAreFreedWithoutRecursion)
{
    ogf_t* root = ogf_new_hash();
    ogf_t* at = root;
    for (int depth = 0; depth < 100000; ++depth) {
        // Lists and hashes alternate, so freeing has to pass through both kinds of container on
        // the way down.
        ogf_t* child = depth % 2 ? ogf_new_hash() : ogf_new_list();
        if (OGF_IS_HASH(at))
            ogf_hash_set(at, 1, child);
        else
            ogf_list_append(at, child);
        at = child;
    }
    ogf_t* wide = ogf_new_hash();
    // Rising keys give the hash a key tree that is one long chain, so width alone can reach the
    // depth of the nested tree.
    for (ogf_sym_t k = 1; k <= 100000; ++k)
        ogf_hash_set(wide, k, ogf_new_int(static_cast<int32_t>(k)));
    EXPECT_EQ(ogf_hash_count(wide), 100000);
    ogf_unref(root);
    ogf_unref(wide);
}

TEST(OgfNode, ListSetGrowsWithEmptySlotsAndIsBounded)
{
    ogf_t* list = ogf_new_list();
    // Index 3 of an empty list gives length 4, with slots 0 to 2 holding no node.
    ASSERT_EQ(ogf_list_set(list, 3, ogf_new_int(7)), 0);
    EXPECT_EQ(ogf_list_length(list), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ogf_list_get(list, i), nullptr);
    int32_t v = 0;
    EXPECT_TRUE(ogf_get_int(ogf_list_get(list, 3), &v));
    EXPECT_EQ(v, 7);

    ogf_t* node = ogf_new_int(1);
    // One past the highest allowed index and one below zero: both are refused, the length stays 4,
    // and node remains the caller's to release.
    EXPECT_EQ(ogf_list_set(list, OGF_MAX_LIST_INDEX + 1, node), -1);
    EXPECT_EQ(ogf_list_set(list, -1, node), -1);
    EXPECT_EQ(ogf_list_length(list), 4);
    ogf_unref(node);

    ASSERT_EQ(ogf_list_insert(list, 0, ogf_new_int(10)), 0);
    // After the insert at 0 the list is 10, three empty slots, 7. Inserting at 2 puts 11 behind
    // the first empty slot, which makes six items.
    ASSERT_EQ(ogf_list_insert(list, 2, ogf_new_int(11)), 0);
    EXPECT_EQ(ogf_list_length(list), 6);
    EXPECT_TRUE(ogf_get_int(ogf_list_get(list, 0), &v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(ogf_get_int(ogf_list_get(list, 2), &v));
    EXPECT_EQ(v, 11);
    ogf_list_remove(list, ogf_list_head(list));
    EXPECT_EQ(ogf_list_length(list), 5);
    ogf_unref(list);
}

// A long list reached by position keeps an index of its items; every change of its shape must leave each position,
// the order from the head and from the tail, and the tail that appends extend exactly as a plain list has them.
TEST(OgfNode, LongListsReachedByPositionKeepTheirOrder)
{
    ogf_t* list = ogf_new_list();
    std::vector<int> model;
    // Gives -1 for an empty slot as well as for a node that is not an int, so the model marks
    // empty slots with -1 and no test value may be -1.
    auto value = [](const ogf_t* node) {
        int32_t v = -1;
        return node && ogf_get_int(node, &v) ? v : -1;
    };
    // Compares the list with the model by position, forward and backward. The reads by position
    // come first and also prepare the next step: the change that follows meets a list that has
    // already been read that way. A failed assertion leaves only this lambda, not the test.
    auto check = [&](const char* step) {
        ASSERT_EQ(ogf_list_length(list), static_cast<int32_t>(model.size())) << step;
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(value(ogf_list_get(list, static_cast<int32_t>(i))), model[i]) << step << " at " << i;
        std::vector<int> forward, backward;
        const ogf_list_item_t* last = nullptr;
        for (const ogf_list_item_t* item = ogf_list_head(list); item; item = item->next) {
            forward.push_back(value(item->node));
            last = item;
        }
        // Starts at the item the forward walk ended on and follows prev. Values are put in at the
        // front, so correct links give the model's order again.
        for (const ogf_list_item_t* item = last; item; item = item->prev)
            backward.insert(backward.begin(), value(item->node));
        EXPECT_EQ(forward, model) << step;
        EXPECT_EQ(backward, model) << step;
    };
    for (int i = 0; i < 200; ++i) {
        ogf_list_append(list, ogf_new_int(i));
        model.push_back(i);
    }
    check("appended");
    ogf_list_append(list, ogf_new_int(1000));
    model.push_back(1000);
    check("appended after a read by position");
    // From 201 items this makes 202, and the two removals that follow bring the list back to 200.
    ogf_list_insert(list, 7, ogf_new_int(2000));
    model.insert(model.begin() + 7, 2000);
    check("inserted");
    ogf_list_remove(list, ogf_list_head(list));
    model.erase(model.begin());
    check("removed the head");
    // The tail is found by walking the links, so that the removal by item does not depend on a
    // position.
    const ogf_list_item_t* tail = ogf_list_head(list);
    while (tail->next)
        tail = tail->next;
    ogf_list_remove(list, const_cast<ogf_list_item_t*>(tail));
    model.pop_back();
    check("removed the tail");
    ogf_list_set(list, 150, ogf_new_int(3000));
    model[150] = 3000;
    // The list has 200 items here, so index 260 extends it to 261 and leaves slots 200 to 259
    // empty.
    ogf_list_set(list, 260, ogf_new_int(4000));
    model.resize(261, -1);
    model[260] = 4000;
    check("set inside and past the end");
    ogf_list_clear(list);
    model.clear();
    check("cleared");
    // Filling the list after a clear shows that neither the old tail nor old positions are still
    // in use.
    for (int i = 0; i < 100; ++i) {
        ogf_list_append(list, ogf_new_int(i));
        model.push_back(i);
    }
    check("filled again");
    ogf_unref(list);
}

// Both operands are built by functions, so each row gets new nodes that the loop can release after
// one comparison.
struct CompareCase {
    const char* name;
    ogf_t* (*a)();
    ogf_t* (*b)();
    // 0 means equal, 1 that a is less, 2 that a is greater, and 3 that they differ without an
    // order. Two nodes of type OGF_TYPE_EMPTY give 4.
    int expected;
};

TEST(OgfNode, CompareTable)
{
    // In lists the first difference decides before the length does: {1, 5} is greater than {1, 2,
    // 3} because 5 > 2. Hashes know only containment, so {a: 1} against {a: 2} gives 3, although
    // the ints alone could be ordered. An int and an int64 of the same value also give 3, since
    // their types differ.
    const CompareCase rows[] = {
        {"short list is less", [] { return intList({1, 2}); }, [] { return intList({1, 2, 3}); }, 1},
        {"long list is greater", [] { return intList({1, 2, 3}); }, [] { return intList({1, 2}); }, 2},
        {"list element decides", [] { return intList({1, 5}); }, [] { return intList({1, 2, 3}); }, 2},
        {"hash contained in bigger is less", [] { return intHash({{"a", 1}}); },
         [] { return intHash({{"a", 1}, {"b", 2}}); }, 1},
        {"hashes differing", [] { return intHash({{"a", 1}}); }, [] { return intHash({{"a", 2}}); }, 3},
        {"debug key ignored", [] { return intHash({{"a", 1}, {"hlx_debug_function", 9}}); },
         [] { return intHash({{"a", 1}}); }, 0},
        {"nan is unordered", [] { return ogf_new_double(NAN); }, [] { return ogf_new_double(1.0); }, 3},
        {"doubles", [] { return ogf_new_double(1.0); }, [] { return ogf_new_double(0.5); }, 2},
        {"int64 order", [] { return ogf_new_int64(5); }, [] { return ogf_new_int64(7); }, 1},
        {"int64 full width", [] { return ogf_new_int64(INT64_C(1) << 40); },
         [] { return ogf_new_int64((INT64_C(1) << 40) + 1); }, 1},
        {"int against int64", [] { return ogf_new_int(5); }, [] { return ogf_new_int64(5); }, 3},
        {"strings", [] { return ogf_new_string("a"); }, [] { return ogf_new_string("b"); }, 1},
        {"symbols differ", [] { return ogf_new_symbol(1); }, [] { return ogf_new_symbol(2); }, 3},
        {"none", [] { return ogf_new_none(); }, [] { return ogf_new_none(); }, 0},
        {"empty nodes", [] { return ogf_new(OGF_TYPE_EMPTY); }, [] { return ogf_new(OGF_TYPE_EMPTY); }, 4},
        {"int arrays", [] { const int32_t v[] = {1, 2}; return ogf_new_int_array(2, v); },
         [] { const int32_t v[] = {1, 3}; return ogf_new_int_array(2, v); }, 1},
        {"2-D shapes", [] { return ogf_new_int_array2(2, 2, nullptr); },
         [] { return ogf_new_int_array2(1, 4, nullptr); }, 3},
        {"2-D equal", [] { return ogf_new_double_array2(2, 2, nullptr); },
         [] { return ogf_new_double_array2(2, 2, nullptr); }, 0},
    };
    for (const auto& row : rows) {
        ogf_t* a = row.a();
        ogf_t* b = row.b();
        EXPECT_EQ(ogf_compare(a, b), row.expected) << row.name;
        ogf_unref(a);
        ogf_unref(b);
    }
    EXPECT_EQ(ogf_compare(nullptr, nullptr), 3);
}

// The leaf is placed twice, below a list and below a hash, so changing it alters both branches. An
// extraKey of 0 means no extra entry; nested(2, 5) adds "extra": 5 at the top.
ogf_t* nested(int leaf, int extraKey)
{
    // {"a": [1, {"b": leaf}], "c": {"d": [leaf]}} and optionally one more key at the top
    ogf_t* inner = intHash({{"b", leaf}});
    ogf_t* list = intList({1});
    // Each part is attached to its parent, so the returned top holds the only reference left to
    // release.
    ogf_list_append(list, inner);
    ogf_t* top = ogf_new_hash();
    ogf_hash_set(top, ogf_str2sym("a"), list);
    ogf_t* d = ogf_new_hash();
    ogf_hash_set(d, ogf_str2sym("d"), intList({leaf}));
    ogf_hash_set(top, ogf_str2sym("c"), d);
    if (extraKey)
        ogf_hash_set(top, ogf_str2sym("extra"), ogf_new_int(extraKey));
    return top;
}

TEST(OgfNode, CompareNestedContainers)
{
    struct Row {
        const char* name;
        int leafA, extraA, leafB, extraB, expected;
    };
    // An extra key alone makes one tree contain the other, which gives 1 or 2. Once a shared key
    // differs as well, neither contains the other and the result is 3.
    const Row rows[] = {
        {"equal", 2, 0, 2, 0, 0},
        {"inner value differs", 2, 0, 3, 0, 3},
        {"extra key on b", 2, 0, 2, 5, 1},
        {"extra key on a", 2, 5, 2, 0, 2},
        {"extra key and a difference", 2, 5, 3, 0, 3},
    };
    for (const auto& row : rows) {
        ogf_t* a = nested(row.leafA, row.extraA);
        ogf_t* b = nested(row.leafB, row.extraB);
        EXPECT_EQ(ogf_compare(a, b), row.expected) << row.name;
        ogf_unref(a);
        ogf_unref(b);
    }
}

TEST(OgfNode, DeepTreesCompareWithoutRecursion)
{
    // Starts with a list and alternates from there. The last step, depth 99999, is odd and makes a
    // list, so the leaf can be appended; an odd number of levels would end in a hash.
    auto deep = [](int leaf) {
        ogf_t* root = ogf_new_list();
        ogf_t* at = root;
        for (int depth = 0; depth < 100000; ++depth) {
            ogf_t* child = depth % 2 ? ogf_new_list() : ogf_new_hash();
            if (OGF_IS_HASH(at))
                ogf_hash_set(at, 1, child);
            else
                ogf_list_append(at, child);
            at = child;
        }
        ogf_list_append(at, ogf_new_int(leaf));
        return root;
    };
    ogf_t* a = deep(1);
    ogf_t* b = deep(1);
    // Differs from a only in the innermost leaf, so the comparison has to reach the bottom and
    // carry the result back up through the levels.
    ogf_t* c = deep(2);
    EXPECT_EQ(ogf_compare(a, b), 0);
    EXPECT_EQ(ogf_compare(a, c), 3) << "the hashes on the way differ";
    ogf_unref(a);
    ogf_unref(b);
    ogf_unref(c);
}

} // namespace
