/*
 * Checks how ogf_merge_ex brings a destination tree in line with a source tree and what it reports
 * on the way. The merge helper passes record as the callback and a vector as its context, so the
 * tests can check the reports in the order they came. Replaced or added nodes are shared between
 * both trees, while containers of the same type are merged in place. Most tests release the source
 * first, which also shows that the destination keeps what it took over.
 */
#include "ogf/ogf.h"
#include "ogf/ogf_path.h"
#include "ogf/ogf_symbol.h"

#include "OgfTestTrees.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using OgfTest::intList;

namespace {

ogf_sym_t sym(const char* name)
{
    return ogf_str2sym(name);
}

// Each value's reference passes to the hash, so calls can be nested and the caller releases only
// the outermost result.
ogf_t* hashOf(std::initializer_list<std::pair<const char*, ogf_t*>> entries)
{
    ogf_t* hash = ogf_new_hash();
    for (const auto& [key, value] : entries)
        ogf_hash_set(hash, sym(key), value);
    return hash;
}

// One report of the merge, kept past the callback. The node pointers carry no reference: compare
// them, but do not follow them once the merge has returned.
struct Change {
    std::string path;
    ogf_sym_t key;
    ogf_t* dst;
    ogf_t* src;
    int dstType; // the destination's node may be gone after the merge
};

// Has the signature ogf_merge_ex expects of its callback; context is the vector that merge passes
// in.
void record(ogf_t* dst, ogf_t* src, const ogf_path_t* path, ogf_sym_t key, void* context, void*)
{
    char* text = ogf_path_format(path);
    // The path text is copied into the Change's string here, so it can be freed right after.
    static_cast<std::vector<Change>*>(context)->push_back({text, key, dst, src, OGF_TYPE(dst)});
    std::free(text);
}

// Both trees stay the caller's. The source is left whole, and its nodes may be part of the
// destination afterwards.
std::vector<Change> merge(ogf_t* dst, ogf_t* src)
{
    std::vector<Change> changes;
    EXPECT_EQ(ogf_merge_ex(dst, src, nullptr, record, &changes, nullptr), 0);
    return changes;
}

TEST(OgfMerge, NewKeyIsReportedOnceAtTheParentAndDestinationOnlyKeysStay)
{
    ogf_t* dst = hashOf({{"a", ogf_new_int(1)}, {"c", ogf_new_int(3)}});
    ogf_t* src = hashOf({{"a", ogf_new_int(1)}, {"b", ogf_new_int(2)}});
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].path, "/");
    // Path "/" with key 0 names the container that gained an entry; the new key itself is not part
    // of the report.
    EXPECT_EQ(changes[0].key, 0u);
    EXPECT_EQ(changes[0].dst, nullptr);
    // The keys a, b and c: the merge adds b and does not drop c, which the source lacks.
    EXPECT_EQ(ogf_hash_count(dst), 3);
    // The new value is shared, not copied.
    EXPECT_EQ(ogf_hash_get(dst, sym("b")), ogf_hash_get(src, sym("b")));
    // Releasing the source first proves that b lives on through its attachment to dst.
    ogf_unref(src);
    int32_t b = 0;
    EXPECT_TRUE(ogf_hash_get_int(dst, sym("b"), &b));
    EXPECT_EQ(b, 2);
    ogf_unref(dst);
}

TEST(OgfMerge, ChangedScalarIsReportedWithItsPathAndKey)
{
    // One change at the top and one inside a nested hash, so that both a short and a longer path
    // are seen.
    ogf_t* dst = hashOf({{"a", ogf_new_int(1)}, {"h", hashOf({{"x", ogf_new_string("old")}})}});
    ogf_t* src = hashOf({{"a", ogf_new_int(5)}, {"h", hashOf({{"x", ogf_new_string("new")}})}});
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].path, "/a");
    EXPECT_EQ(changes[0].key, sym("a"));
    EXPECT_EQ(changes[1].path, "/h/x");
    EXPECT_EQ(ogf_hash_get(dst, sym("a")), ogf_hash_get(src, sym("a")));
    EXPECT_NE(ogf_hash_get(dst, sym("h")), ogf_hash_get(src, sym("h"))) << "same-type hash merged in place";
    ogf_unref(src);
    ogf_unref(dst);
}

TEST(OgfMerge, UnchangedTreeReportsNothing)
{
    ogf_t* dst = hashOf({{"l", intList({1, 2})}, {"d", ogf_new_double(0.5)}});
    // Built separately with equal values, so an empty report shows that nodes are compared by
    // content and not by address.
    ogf_t* src = hashOf({{"l", intList({1, 2})}, {"d", ogf_new_double(0.5)}});
    EXPECT_TRUE(merge(dst, src).empty());
    EXPECT_TRUE(merge(dst, dst).empty());
    ogf_unref(src);
    ogf_unref(dst);
}

TEST(OgfMerge, TypeChangeReplacesAtTheContainersPath)
{
    ogf_t* dst = hashOf({{"a", ogf_new_int(1)}});
    ogf_t* src = hashOf({{"a", hashOf({{"x", ogf_new_int(2)}})}});
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 1u);
    // A changed value of the same type would be reported as /a; a change of type counts as a
    // change of the parent, with key 0.
    EXPECT_EQ(changes[0].path, "/");
    EXPECT_EQ(changes[0].key, 0u);
    EXPECT_EQ(changes[0].dstType, OGF_TYPE_INT);
    EXPECT_EQ(ogf_hash_get(dst, sym("a")), ogf_hash_get(src, sym("a")));
    ogf_unref(src);
    ogf_unref(dst);
}

TEST(OgfMerge, ShorterListTrimsAndReportsTheList)
{
    // The first two elements are equal and give no report; only the trimmed third one does,
    // through the list.
    ogf_t* dst = intList({1, 2, 3});
    ogf_t* src = intList({1, 2});
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].path, "/");
    EXPECT_EQ(changes[0].key, 0u);
    EXPECT_EQ(changes[0].dst, dst);
    EXPECT_EQ(ogf_list_length(dst), 2);
    ogf_unref(src);
    ogf_unref(dst);
}

TEST(OgfMerge, ListElementIsReplacedInPlaceAtItsOwnIndex)
{
    ogf_t* dst = hashOf({{"l", intList({1, 2, 3})}});
    // Against {1, 2, 3}, index 1 changes, 3 stays silent, and the extra 4 causes two reports, one
    // for the new slot and one for the new length.
    ogf_t* src = hashOf({{"l", intList({1, 9, 3, 4})}});
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].path, "/l[1]");
    EXPECT_EQ(changes[1].path, "/l") << "the appended item lands in a new slot of the list";
    EXPECT_EQ(changes[2].path, "/l") << "length changed";
    ogf_t* list = ogf_hash_get(dst, sym("l"));
    ASSERT_EQ(ogf_list_length(list), 4);
    const int expected[] = {1, 9, 3, 4};
    for (int i = 0; i < 4; ++i) {
        int32_t v = 0;
        EXPECT_TRUE(ogf_get_int(ogf_list_get(list, i), &v));
        EXPECT_EQ(v, expected[i]) << i;
    }
    ogf_unref(src);
    ogf_unref(dst);
}

TEST(OgfMerge, MismatchedRootsAreRefused)
{
    ogf_t* hash = ogf_new_hash();
    ogf_t* list = ogf_new_list();
    ogf_t* scalar = ogf_new_int(1);
    EXPECT_EQ(ogf_merge_ex(hash, list, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ogf_merge_ex(scalar, scalar, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ogf_merge_ex(nullptr, hash, nullptr, nullptr, nullptr, nullptr), -1);
    // A refused merge takes no reference, so the three nodes are still released here.
    ogf_unref(hash);
    ogf_unref(list);
    ogf_unref(scalar);
}

// 10^4 levels of nesting and 10^5 keys: merged on the heap, freed exactly (sanitizers watch).
TEST(OgfMerge, DeepAndWideTreesMergeWithoutRecursion)
{
    // Starts with a hash and alternates from there. The last step, i = 9999, is odd and makes a
    // hash, which the leaf set under key 2 relies on; an odd number of levels would end in a list.
    auto deep = [](int leaf) {
        ogf_t* root = ogf_new_hash();
        ogf_t* at = root;
        for (int i = 0; i < 10000; ++i) {
            ogf_t* child = i % 2 ? ogf_new_hash() : ogf_new_list();
            if (OGF_IS_HASH(at))
                ogf_hash_set(at, 1, child);
            else
                ogf_list_append(at, child);
            at = child;
        }
        ogf_hash_set(at, 2, ogf_new_int(leaf));
        return root;
    };
    ogf_t* dst = deep(1);
    ogf_t* src = deep(2);
    const auto changes = merge(dst, src);
    ASSERT_EQ(changes.size(), 1u);
    ogf_unref(src);

    ogf_t* wideDst = ogf_new_hash();
    ogf_t* wideSrc = ogf_new_hash();
    // Every hundredth key differs, which gives 100000 / 100 = 1000 reports. Rising keys also make
    // the key tree a single chain.
    for (ogf_sym_t k = 1; k <= 100000; ++k) {
        ogf_hash_set(wideDst, k, ogf_new_int(1));
        ogf_hash_set(wideSrc, k, ogf_new_int(k % 100 == 0 ? 2 : 1));
    }
    EXPECT_EQ(merge(wideDst, wideSrc).size(), 1000u);
    ogf_unref(wideSrc);
    ogf_unref(wideDst);
    ogf_unref(dst);
}

} // namespace
