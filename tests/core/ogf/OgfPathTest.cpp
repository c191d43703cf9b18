/*
 * Checks paths as text, as step lists and as a way to find or create nodes in a tree. A path is a
 * sequence of key and index steps, and text that goes through parse and format comes out in one
 * normal form. The locate tests use such paths to build trees, and the walk test reports every
 * container with the path that leads to it. Paths and formatted text belong to the caller, while
 * located nodes belong to the tree and go with its root.
 */
#include "ogf/ogf.h"
#include "ogf/ogf_path.h"
#include "ogf/ogf_symbol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Copies the text and frees the C buffer, so tests can compare without cleaning up. The formatter
// has to return a terminated string even for a null path, because its result goes straight into
// std::string.
std::string format(const ogf_path_t* path)
{
    char* text = ogf_path_format(path);
    std::string out = text;
    std::free(text);
    return out;
}

// The count covers key and index steps alike: /l[0][1]/x has 4.
struct ParseCase {
    const char* text;
    const char* formatted;
    int count;
};

TEST(OgfPath, ParseAndFormatTable)
{
    // Indexes follow C notation, so 0x10 is 16 and 010 is 8. An unusable index still counts as a
    // step: /a[x] formats as /a but has count 2, which tells it apart from a real /a with count 1.
    const ParseCase rows[] = {
        {"", "/", 0},
        {"/", "/", 0},
        {"/a[0x10]/b", "/a[16]/b", 3},
        {"/a[010]", "/a[8]", 2},
        {"/a[12]", "/a[12]", 2},
        {"a//b", "/a/b", 2},
        {"/a[x]", "/a", 2},              // invalid step ends the text
        {"/a[3", "/a", 2},               // not closed
        {"/a[-1]", "/a", 2},             // negative
        {"/a[0xFFFFFFFF]", "/a", 2},     // above the list bound
        {"/vantorix/volume/mute", "/vantorix/volume/mute", 3},
        {"/l[0][1]/x", "/l[0][1]/x", 4},
    };
    for (const auto& row : rows) {
        ogf_path_t* path = ogf_path_parse(row.text);
        ASSERT_NE(path, nullptr) << row.text;
        EXPECT_EQ(path->count, row.count) << row.text;
        EXPECT_EQ(format(path), row.formatted) << row.text;
        ogf_path_free(path);
    }
    EXPECT_EQ(format(nullptr), "");
}

// A bad key makes the whole parse return null, where a bad index only leaves an invalid step in
// the path. The byte E9 at the end of the text is an incomplete UTF-8 sequence.
TEST(OgfPath, RefusesKeysThatCannotBeNames)
{
    EXPECT_EQ(ogf_path_parse("/caf\xE9"), nullptr);
    EXPECT_EQ(ogf_path_parse(("/" + std::string(300, 'k')).c_str()), nullptr);
}

TEST(OgfPath, FormatsUnnamedIdsAsNumbersAndStaysBounded)
{
    ogf_path_t* path = ogf_path_new();
    // No name was interned for this id, so it is printed in decimal: 0x7FFFFF00 is 2147483392.
    ogf_path_push_key(path, 0x7FFFFF00u);
    ogf_path_push_index(path, 4);
    EXPECT_EQ(format(path), "/2147483392[4]");
    EXPECT_EQ(ogf_path_last_index(path), 4u);
    // The last step is an index here, so there is no last key and the answer is 0. After the pop
    // the key step is last again.
    EXPECT_EQ(ogf_path_last_key(path), 0u);
    ogf_path_pop(path);
    EXPECT_EQ(ogf_path_last_key(path), 0x7FFFFF00u);
    // Twenty names of 200 characters make at least 4000, more than the formatter writes, so the
    // text ends at exactly OGF_PATH_MAX_TEXT.
    const ogf_sym_t longName = ogf_str2sym(std::string(200, 'n').c_str());
    for (int i = 0; i < 20; ++i)
        ogf_path_push_key(path, longName);
    EXPECT_EQ(format(path).size(), static_cast<size_t>(OGF_PATH_MAX_TEXT));
    ogf_path_t* prefix = ogf_path_prefix(path, 1);
    EXPECT_EQ(prefix->count, 1);
    EXPECT_EQ(ogf_path_prefix(path, 99), nullptr);
    ogf_path_free(prefix);
    ogf_path_free(path);
}

// The step that follows decides what a missing node becomes: a key needs a hash, an index a list.
// The same rule creates the root itself from the first step.
TEST(OgfPath, LocateCreatesContainersOfTheNextStepsKind)
{
    ogf_t* root = nullptr;
    ogf_t* b = ogf_get_path_location_text(&root, "/a/b", 1);
    ASSERT_TRUE(OGF_IS_HASH(root));
    ogf_t* a = ogf_hash_get(root, ogf_str2sym("a"));
    ASSERT_TRUE(OGF_IS_HASH(a));
    EXPECT_EQ(ogf_hash_get(a, ogf_str2sym("b")), b);
    EXPECT_EQ(ogf_hash_count(b), 0);
    EXPECT_EQ(ogf_get_path_location_text(&root, "/a/b", 0), b);
    EXPECT_EQ(ogf_get_path_location_text(&root, "/", 0), root);

    // Index 2 pads the list to length 3, and the padding in slot 0 is a hash too, since the key x
    // follows the index.
    ogf_t* item = ogf_get_path_location_text(&root, "/l[2]/x", 1);
    ogf_t* list = ogf_hash_get(root, ogf_str2sym("l"));
    ASSERT_TRUE(OGF_IS_LIST(list));
    EXPECT_EQ(ogf_list_length(list), 3);
    EXPECT_TRUE(OGF_IS_HASH(ogf_list_get(list, 0)));
    EXPECT_EQ(ogf_hash_get(ogf_list_get(list, 2), ogf_str2sym("x")), item);
    ogf_unref(root);

    ogf_t* listRoot = nullptr;
    ogf_get_path_location_text(&listRoot, "[1]", 1);
    EXPECT_TRUE(OGF_IS_LIST(listRoot));
    EXPECT_EQ(ogf_list_length(listRoot), 2);
    ogf_unref(listRoot);
}

// Peer paths that cannot lead anywhere find nothing and leave the tree exactly as it was.
TEST(OgfPath, LocateRefusalsCreateNothing)
{
    ogf_t* root = nullptr;
    ogf_t* scalarParent = ogf_get_path_location_text(&root, "/s", 1);
    ASSERT_NE(scalarParent, nullptr);
    // Replaces the node just created at /s, so scalarParent must not be used from here on.
    ogf_hash_set(root, ogf_str2sym("s"), ogf_new_int(1));
    ogf_get_path_location_text(&root, "/h/inner", 1);
    // The last path shows that refusal comes before creation: making nodes step by step would
    // leave a stray key "new" behind.
    const char* refused[] = {
        "/s/below",       // below a scalar
        "/h[0]",          // index on a hash
        "/h/inner[0]/x",  // index on a hash deeper down
        "/a[0xFFFFFFFF]", // past the list bound
        "/new/a[x]",      // invalid step after missing keys
    };
    for (const char* text : refused) {
        EXPECT_EQ(ogf_get_path_location_text(&root, text, 1), nullptr) << text;
        EXPECT_EQ(ogf_get_path_location_text(&root, text, 0), nullptr) << text;
    }
    EXPECT_EQ(ogf_hash_count(root), 2);
    EXPECT_EQ(ogf_hash_get(root, ogf_str2sym("new")), nullptr);
    EXPECT_EQ(ogf_hash_count(ogf_hash_get(root, ogf_str2sym("h"))), 1);
    ogf_t* missing = nullptr;
    EXPECT_EQ(ogf_get_path_location_text(&missing, "/a", 0), nullptr);
    EXPECT_EQ(missing, nullptr);
    ogf_unref(root);
}

struct Visit {
    std::string path;
    int type;
};

// Turns the path into text at once, because the record outlives the walk.
int collect(ogf_t* node, const ogf_path_t* path, void* context, void*)
{
    static_cast<std::vector<Visit>*>(context)->push_back({format(path), OGF_TYPE(node)});
    return 0;
}

TEST(OgfPath, WalkReportsContainersChildrenFirst)
{
    ogf_t* root = nullptr;
    ogf_get_path_location_text(&root, "/w1/w2", 1);
    ogf_get_path_location_text(&root, "/wl[1]", 1);
    ogf_hash_set(ogf_get_path_location_text(&root, "/w1", 0), ogf_str2sym("leaf"), ogf_new_int(3));
    std::vector<Visit> visits;
    ogf_walk(root, nullptr, collect, &visits, nullptr);
    // The scalar /w1/leaf is missing because the walk reports containers only. Each container
    // follows everything below it, so the root comes last.
    const std::vector<std::string> expected = {"/w1/w2", "/w1", "/wl[0]", "/wl[1]", "/wl", "/"};
    ASSERT_EQ(visits.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visits[i].path, expected[i]) << i;
    ogf_unref(root);
}

} // namespace
