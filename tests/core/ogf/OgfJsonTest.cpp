/*
 * Checks the conversion between JSON text and ogf trees in both directions, and the readable dump.
 * Most cases follow one path: a text is imported or a tree is built by hand, exportText turns the
 * tree back into text, and the result is compared byte for byte. The order of a hash's keys in
 * that text depends on their symbol numbers and on insertion order, so a test that compares
 * several keys needs names not used before it. A tree is held by reference, and giving back the
 * root also releases the nodes attached to it.
 */
#include "ogf/ogf.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"

#include "OgfTestTrees.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using OgfTest::exportText;
using OgfTest::import;
using OgfTest::kCompact;

namespace {

// Input and output are separate because a round trip may normalise the text: rt2 reads [1, 2.5]
// and writes [1.0,2.5], and rt22 reads an escaped character and writes it as plain UTF-8.
struct RoundTrip {
    const char* input;
    const char* output;
    // Null selects the root itself, which the rows whose document is an array need.
    const char* path; // node checked for its type code, key names of the document
    int type;
};

// Every key is new to the symbol table, so each object's keys form a chain and keep their order.
TEST(OgfJson, ImportExportTable)
{
    // The elements together decide an array's type. One fraction makes [1, 2.5] a double array,
    // one value beyond 32 bits makes [1,5000000000] an int64 array, and uneven rows as in
    // [[1,2],[3]] fall back to a list. The first element matters for text forms: rt16 starts with
    // INT64('5') and becomes a list, while rt17 starts with a plain string and stays a string
    // array with the form kept as text. A single int64 is written as a plain number when small
    // (rt11) and in the INT64 form when large (rt10, rt14).
    const RoundTrip rows[] = {
        {R"J({"rt1a":1.5,"rt1b":true,"rt1c":"x"})J", R"J({"rt1a":1.5,"rt1b":true,"rt1c":"x"})J", "rt1b", OGF_TYPE_SYMBOL},
        {R"J({"rt2":[1, 2.5]})J", R"J({"rt2":[1.0,2.5]})J", "rt2", OGF_TYPE_DOUBLE_ARRAY},
        {R"J({"rt3":[[1,2],[3,4]]})J", R"J({"rt3":[[1,2],[3,4]]})J", "rt3", OGF_TYPE_INT_ARRAY2},
        {R"J({"rt4":[[[1.5],[2]]]})J", R"J({"rt4":[[[1.5],[2.0]]]})J", "rt4", OGF_TYPE_DOUBLE_ARRAY3},
        {R"J({"rt5":["a",1]})J", R"J({"rt5":["a",1]})J", "rt5", OGF_TYPE_LIST},
        {R"J({"rt6":["a","b"]})J", R"J({"rt6":["a","b"]})J", "rt6", OGF_TYPE_STRING_ARRAY},
        {R"J({"rt7":[true,1]})J", R"J({"rt7":[true,1]})J", "rt7", OGF_TYPE_LIST},
        {R"J({"rt8":"SYM('rt8-name')"})J", R"J({"rt8":"SYM('rt8-name')"})J", "rt8", OGF_TYPE_SYMBOL},
        {R"J({"rt9":"SYM('')"})J", R"J({"rt9":""})J", "rt9", OGF_TYPE_STRING},
        {R"J({"rt10":"INT64('1099511627776')"})J", R"J({"rt10":"INT64('1099511627776')"})J", "rt10", OGF_TYPE_INT64},
        {R"J({"rt11":"INT64('5')"})J", R"J({"rt11":5})J", "rt11", OGF_TYPE_INT64},
        {R"J({"rt12":"INT64('x')"})J", R"J({"rt12":"INT64('x')"})J", "rt12", OGF_TYPE_STRING},
        {R"J({"rt13":"SYM('"})J", R"J({"rt13":"SYM('"})J", "rt13", OGF_TYPE_STRING},
        {R"J({"rt14":4503599627370496})J", R"J({"rt14":"INT64('4503599627370496')"})J", "rt14", OGF_TYPE_INT64},
        {R"J({"rt15":[1,5000000000]})J", R"J({"rt15":[1,5000000000]})J", "rt15", OGF_TYPE_INT64_ARRAY},
        {R"J({"rt16":["INT64('5')","a"]})J", R"J({"rt16":[5,"a"]})J", "rt16", OGF_TYPE_LIST},
        {R"J({"rt17":["a","INT64('5')"]})J", R"J({"rt17":["a","INT64('5')"]})J", "rt17", OGF_TYPE_STRING_ARRAY},
        {R"J({"rt18":[[1,2],[3]]})J", R"J({"rt18":[[1,2],[3]]})J", "rt18", OGF_TYPE_LIST},
        {R"J({"rt19":[]})J", R"J({"rt19":[]})J", "rt19", OGF_TYPE_LIST},
        {R"J({"rt20":[null,{"rt20x":-2147483648}]})J", R"J({"rt20":[null,{"rt20x":-2147483648}]})J", "rt20", OGF_TYPE_LIST},
        {R"J({"rt21":["SYM('a')","b"]})J", R"J({"rt21":["SYM('a')","b"]})J", "rt21", OGF_TYPE_STRING_ARRAY},
        {R"J({"rt22":"caf\u00e9"})J", R"J({"rt22":"café"})J", "rt22", OGF_TYPE_STRING},
        {R"J([1,2.5])J", R"J([1.0,2.5])J", nullptr, OGF_TYPE_DOUBLE_ARRAY},
        {R"J([1,{"rt23":false}])J", R"J([1,{"rt23":false}])J", nullptr, OGF_TYPE_LIST},
    };
    for (const auto& row : rows) {
        ogf_t* root = import(row.input);
        // An assertion that stops the test is needed here, since the lookups below have no meaning
        // without a tree.
        ASSERT_NE(root, nullptr) << row.input;
        const ogf_t* node = row.path ? ogf_hash_get(root, ogf_str2sym(row.path)) : root;
        // The type is checked besides the text because different types can print alike: rt11
        // writes a plain 5 although the node is an int64.
        EXPECT_EQ(OGF_TYPE(node), row.type) << row.input;
        EXPECT_EQ(exportText(root), row.output) << row.input;
        ogf_unref(root);
    }
}

TEST(OgfJson, SymbolsAndNumbersReadBackAsWritten)
{
    // The number under sn-mask is 2 to the power 51, written in the text as a plain number and
    // still read back exact to the last bit.
    ogf_t* root = import(R"J({"sn-sym":"SYM('sn-name')","sn-true":true,"sn-mask":2251799813685248,"sn-i":-20})J");
    ogf_sym_t sym = 0;
    EXPECT_TRUE(ogf_hash_get_symbol(root, ogf_str2sym("sn-sym"), &sym));
    EXPECT_EQ(sym, ogf_str2sym("sn-name"));
    EXPECT_TRUE(ogf_hash_get_symbol(root, ogf_str2sym("sn-true"), &sym));
    // JSON true has no node type of its own; it arrives as the symbol OGF_SYM_TRUE.
    EXPECT_EQ(sym, OGF_SYM_TRUE);
    int64_t mask = 0;
    EXPECT_TRUE(ogf_hash_get_int64(root, ogf_str2sym("sn-mask"), &mask));
    EXPECT_EQ(mask, INT64_C(1) << 51);
    double number = 0;
    // ogf_get_number widens whatever number the node holds to a double, so the integer -20 reads
    // as -20.0.
    EXPECT_TRUE(ogf_get_number(ogf_hash_get(root, ogf_str2sym("sn-i")), &number));
    EXPECT_EQ(number, -20.0);
    ogf_unref(root);
}

TEST(OgfJson, WriterRepairsWhatJsonCannotCarry)
{
    ogf_t* hash = ogf_new_hash();
    // JSON has no literal for NaN or infinity, so both come out as 0.0 and the document stays
    // parsable.
    ogf_hash_set(hash, ogf_str2sym("wr-nan"), ogf_new_double(NAN));
    ogf_hash_set(hash, ogf_str2sym("wr-inf"), ogf_new_double(INFINITY));
    // In Latin-1 the single byte E9 is é, but alone it is not valid UTF-8; the writer emits the
    // two-byte form.
    ogf_hash_set(hash, ogf_str2sym("wr-latin1"), ogf_new_string("caf\xE9"));
    ogf_hash_set(hash, ogf_str2sym("wr-upper"), ogf_new_symbol(OGF_SYM_FALSE_UPPER));
    // No name is registered for this number, so the value is written in decimal inside the SYM
    // form: 0x7FFFFFF1 is 2147483633.
    ogf_hash_set(hash, ogf_str2sym("wr-unnamed"), ogf_new_symbol(0x7FFFFFF1u));
    ogf_hash_set(hash, ogf_str2sym("wr-i64"), ogf_new_int64(-5));
    // An unnamed key takes another route than an unnamed value: it is written as bare hexadecimal,
    // without the SYM form.
    ogf_hash_set(hash, 0x7FFFFFF2u, ogf_new_none());
    EXPECT_EQ(exportText(hash), R"J({"wr-nan":0.0,"wr-inf":0.0,"wr-latin1":"café","wr-upper":false,)J"
                                R"J("wr-unnamed":"SYM('2147483633')","wr-i64":-5,"0x7ffffff2":null})J");
    ogf_unref(hash);
}

// The tree is built by a plain function pointer, which the lambdas in the table can become only
// because they capture nothing. Building is thereby put off until the loop reaches the row.
struct Repair {
    const char* name;
    ogf_t* (*build)();
    const char* json;
    int lines; // warnings on standard error
};

// Each text that is not UTF-8 is repaired once, with one line on standard error.
TEST(OgfJson, Utf8RepairWritesOneLinePerText)
{
    // Warnings are counted per text, not per byte: the value with two E9 bytes gives one line. The
    // truncated row ends in C3, which opens a two-byte sequence that has no second byte; read as
    // Latin-1 it is Ã. Keys, symbol names and array elements are repaired just like string values.
    const Repair rows[] = {
        {"valid text", [] {
             ogf_t* h = ogf_new_hash();
             ogf_hash_set(h, ogf_str2sym("u8-ok"), ogf_new_string("caf\xC3\xA9"));
             return h;
         }, R"J({"u8-ok":"café"})J", 0},
        {"Latin-1 value", [] {
             ogf_t* h = ogf_new_hash();
             // A hex escape swallows the hex digits that follow it. Here it ends at the t; before
             // a letter from a to f the literal would have to be split.
             ogf_hash_set(h, ogf_str2sym("u8-value"), ogf_new_string("\xE9t\xE9"));
             return h;
         }, R"J({"u8-value":"été"})J", 1},
        {"Latin-1 key", [] {
             ogf_t* h = ogf_new_hash();
             ogf_hash_set(h, ogf_str2sym("u8-k\xE9y"), ogf_new_int(1));
             return h;
         }, R"J({"u8-kéy":1})J", 1},
        {"Latin-1 element of a string array", [] {
             const char* texts[] = {"a", "\xFF"};
             ogf_t* h = ogf_new_hash();
             ogf_hash_set(h, ogf_str2sym("u8-array"), ogf_new_string_array(2, texts));
             return h;
         }, R"J({"u8-array":["a","ÿ"]})J", 1},
        {"Latin-1 symbol value", [] {
             ogf_t* h = ogf_new_hash();
             ogf_hash_set(h, ogf_str2sym("u8-symbol"), ogf_new_symbol(ogf_str2sym("\xE9t\xE9")));
             return h;
         }, R"J({"u8-symbol":"SYM('été')"})J", 1},
        {"truncated sequence", [] {
             ogf_t* h = ogf_new_hash();
             ogf_hash_set(h, ogf_str2sym("u8-cut"), ogf_new_string("x\xC3"));
             return h;
         }, R"J({"u8-cut":"xÃ"})J", 1},
    };
    const std::string line = "ogf-json warning: text is not valid UTF-8, written as Latin-1\n";
    for (const auto& row : rows) {
        ogf_t* tree = row.build();
        // Capturing starts after the tree is built, so only what the export writes is counted.
        // Only one capture of standard error can be open at a time, so it has to end before the
        // next row begins.
        testing::internal::CaptureStderr();
        const std::string json = exportText(tree);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(json, row.json) << row.name;
        std::string expected;
        // With zero lines the expected text stays empty, so the valid row also proves that no
        // warning is written.
        for (int i = 0; i < row.lines; ++i)
            expected += line;
        EXPECT_EQ(err, expected) << row.name;
        ogf_unref(tree);
    }
}

// Form bodies: a symbol name is taken whole whatever its length; INT64 digits beyond 31 are not a number.
TEST(OgfJson, LongFormBodies)
{
    for (std::size_t length : {254u, 255u, 292u, 293u, 4096u}) {
        // The prefix takes four characters plus the digits of the length, and the letter n fills
        // the rest: for 254 that is 4 + 3 + 247. Having the length in the name also gives each
        // pass a symbol of its own.
        const std::string name = "lf-" + std::to_string(length) + "-" + std::string(length - 4 - std::to_string(length).size(), 'n');
        ASSERT_EQ(name.size(), length);
        const std::string json = "{\"lf\":\"SYM('" + name + "')\"}";
        ogf_t* root = import(json);
        ogf_sym_t sym = 0;
        ASSERT_TRUE(ogf_hash_get_symbol(root, ogf_str2sym("lf"), &sym)) << length;
        // Comparing the stored name, and not only the exported text, shows that the symbol table
        // holds the full length.
        EXPECT_STREQ(ogf_sym2str(sym), name.c_str()) << length;
        EXPECT_EQ(exportText(root), json) << length;
        ogf_unref(root);
    }

    struct Int64Row {
        std::string digits;
        int type;
    };
    // The digit count is limited apart from the value: both padded rows mean 7, but the one with
    // 32 characters stays a string. The last two rows stand on either side of the largest int64.
    const Int64Row rows[] = {
        {std::string(30, '0') + "7", OGF_TYPE_INT64}, // 31 characters
        {std::string(31, '0') + "7", OGF_TYPE_STRING},
        {"9223372036854775807", OGF_TYPE_INT64},
        {"9223372036854775808", OGF_TYPE_STRING}, // out of range
    };
    for (const auto& row : rows) {
        ogf_t* root = import("{\"lf-i64\":\"INT64('" + row.digits + "')\"}");
        EXPECT_EQ(OGF_TYPE(ogf_hash_get(root, ogf_str2sym("lf-i64"))), row.type) << row.digits;
        ogf_unref(root);
    }
}

// A list item that holds no node has no JSON form: it is left out, the rest is written in order.
TEST(OgfJson, EmptyListSlotsAreSkipped)
{
    // Setting index 2 of an empty list leaves slots 0 and 1 empty. The export then writes only
    // [7], so positions are not kept across a round trip.
    ogf_t* gap = ogf_new_list();
    ASSERT_EQ(ogf_list_set(gap, 2, ogf_new_int(7)), 0);
    EXPECT_EQ(exportText(gap), "[7]");

    ogf_t* middle = OgfTest::intList({1});
    // Appending null adds an item without a node, a gap between two real elements where a stray
    // comma would show.
    ogf_list_append(middle, nullptr);
    ogf_list_append(middle, ogf_new_hash());
    ogf_t* only = ogf_new_list();
    ogf_list_append(only, nullptr);
    ogf_t* root = ogf_new_hash();
    ogf_hash_set(root, ogf_str2sym("es-middle"), middle);
    // Both lists now belong to root, which is why only root and gap are released at the end.
    ogf_hash_set(root, ogf_str2sym("es-only"), only);
    EXPECT_EQ(exportText(root), R"J({"es-middle":[1,{}],"es-only":[]})J");
    char* dump = ogf_dump_text(only);
    EXPECT_STREQ(dump, "[]");
    // The dump text is allocated for the caller and is given back with free, not with ogf_unref.
    std::free(dump);
    ogf_unref(root);
    ogf_unref(gap);
}

TEST(OgfJson, WrapperAndRootName)
{
    // With null options the single outer member is taken as a wrapper: its content becomes the
    // root and its name is dropped. On export the wrapper is written again, named ogf because this
    // tree carries no type.
    ogf_t* root = import(R"J({"wrap":{"wr-a":1}})J", nullptr);
    EXPECT_EQ(ogf_hash_count(root), 1);
    EXPECT_EQ(exportText(root, nullptr), "{\n  \"ogf\": {\n    \"wr-a\": 1\n  }\n}");
    ogf_unref(root);

    // With OGF_CONVERT_ROOT_NAME the import also stores the given name in the root as the symbol
    // under "type".
    const ogf_convert_options named = {OGF_CONVERT_ROOT_NAME, "wr-unit"};
    root = import(R"J({"wrap":{"wr-b":2}})J", &named);
    ogf_sym_t type = 0;
    EXPECT_TRUE(ogf_hash_get_symbol(root, ogf_str2sym("type"), &type));
    EXPECT_EQ(type, ogf_str2sym("wr-unit"));
    // No name is passed this time, so the wrapper's name in the text comes from the "type" entry
    // that the import above left in the tree.
    const ogf_convert_options indentOnly = {OGF_CONVERT_INDENT, nullptr};
    EXPECT_EQ(exportText(root, &indentOnly), "{\n  \"wr-unit\": {\n    \"type\": \"SYM('wr-unit')\",\n    \"wr-b\": 2\n  }\n}");
    ogf_unref(root);

    // Only a hash can be wrapped.
    ogf_t* list = ogf_new_list();
    EXPECT_EQ(exportText(list, nullptr), "<export failed>");
    ogf_unref(list);
}

// A null text stands for the deeply nested document, which is built at run time and shared by no
// other row.
struct ImportError {
    const char* name;
    const char* text;
    const ogf_convert_options* options;
    int expected;
};

TEST(OgfJson, ImportErrorTable)
{
    // The codes separate the causes: -3 means the JSON is readable but is not an object with
    // exactly one member to unwrap, -2 means the text cannot be turned into a tree. Wrong
    // arguments give -1 and are checked after the loop.
    const ImportError rows[] = {
        {"two members without NO_ROOT", R"J({"a":1,"b":2})J", nullptr, -3},
        {"no members without NO_ROOT", R"J({})J", nullptr, -3},
        {"array without NO_ROOT", R"J([1])J", nullptr, -3},
        {"top-level scalar", R"J("str")J", &kCompact, -2},
        {"broken JSON", R"J({"a":)J", &kCompact, -2},
        {"invalid UTF-8", "{\"a\":\"caf\xE9\"}", &kCompact, -2},
        {"nesting beyond the parser's bound", nullptr, &kCompact, -2},
    };
    // The brackets balance, so depth is the only thing wrong with this text.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    for (const auto& row : rows) {
        // Reset for each row, so that the check below proves a failed import hands out no tree.
        ogf_t* root = nullptr;
        const char* text = row.text ? row.text : deep.c_str();
        EXPECT_EQ(ogf_json_import(text, nullptr, 0, &root, row.options), row.expected) << row.name;
        EXPECT_EQ(root, nullptr) << row.name;
    }
    ogf_t* root = nullptr;
    EXPECT_EQ(ogf_json_import("{}", nullptr, 0, nullptr, &kCompact), -1);
    EXPECT_EQ(ogf_json_import(nullptr, nullptr, 0, &root, &kCompact), -1);
    // A buffer with length 0 counts as no input, even though the bytes behind the pointer would
    // parse.
    EXPECT_EQ(ogf_json_import(nullptr, "{}", 0, &root, &kCompact), -1);
    // The object is exactly 10 bytes long, so the two x after it are not read and the buffer needs
    // no terminator.
    EXPECT_EQ(ogf_json_import(nullptr, "{\"ie-b\":1}xx", 10, &root, &kCompact), 0);
    EXPECT_EQ(ogf_hash_count(root), 1);
    ogf_unref(root);

    root = import(R"J({"":1,"ie-c":2})J");
    EXPECT_EQ(ogf_hash_count(root), 1) << "the empty key is skipped";
    ogf_unref(root);
}

TEST(OgfJson, ExportRefusals)
{
    // A three-dimensional int array has no JSON form, and the export as a whole fails instead of
    // leaving it out.
    ogf_t* cube = ogf_new_int_array3(1, 1, 1, nullptr);
    EXPECT_EQ(exportText(cube), "<export failed>");
    ogf_unref(cube);

    ogf_t* root = ogf_new_hash();
    ogf_t* at = root;
    // Ten levels more than the limit, so the tree is too deep whichever way the root is counted.
    for (int i = 0; i < OGF_CONVERT_MAX_DEPTH + 10; ++i) {
        ogf_t* child = ogf_new_hash();
        // The hash takes over the child's reference, so the chain hangs together from root and one
        // ogf_unref frees it.
        ogf_hash_set(at, 1, child);
        at = child;
    }
    EXPECT_EQ(exportText(root), "<export failed>");
    char* dump = ogf_dump_text(root);
    // The dump, unlike the export, still returns text for such a tree and marks the place where it
    // stops.
    EXPECT_NE(std::string(dump).find("too deep"), std::string::npos);
    std::free(dump);
    ogf_unref(root);

    EXPECT_EQ(ogf_json_export(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(OgfJson, WideObjectConvertsBothWays)
{
    std::string text = "{";
    // Keys are made in rising order, so the hash's key tree becomes one chain 100000 links long,
    // the worst shape for a walk that recurses.
    for (int i = 0; i < 100000; ++i)
        text += (i ? ",\"wide" : "\"wide") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    ogf_t* root = import(text);
    ASSERT_EQ(ogf_hash_count(root), 100000);
    EXPECT_EQ(exportText(root), text);
    ogf_unref(root);
}

// Each thread builds its documents in memory of its own, kept from one export to the next: exports of several sizes
// on several threads at once, and again on threads that reuse what a larger export left, give the same texts.
TEST(OgfJson, ExportsOnSeveralThreadsGiveTheSameTexts)
{
    std::string large = "{\"mt-list\":[";
    for (int i = 0; i < 4000; ++i)
        large += (i ? "," : "") + std::string(R"J({"mt-name":"Source )J") + std::to_string(i) +
                 R"J(","mt-level":-6.5,"mt-mode":"SYM('mt-manual')","mt-routes":[1,2,3]})J";
    large += "]}";
    const std::string small = R"J({"mt-small":{"mt-a":1,"mt-b":[true,"x"]}})J";
    ogf_t* trees[] = {import(large), import(small)};
    // A first export on this thread settles that the texts are right, so a later mismatch can only
    // come from the threads.
    ASSERT_EQ(exportText(trees[0]), large);
    ASSERT_EQ(exportText(trees[1]), small);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round) {
                // Thread and round together choose the tree: threads 0 and 2 start with the large
                // one, 1 and 3 with the small one, and they swap every round. Both trees are thus
                // exported side by side, and each thread goes from large to small and back.
                const int which = (round + t) % 2;
                if (exportText(trees[which]) != (which ? small : large))
                    ++wrong;
            }
        });
    // Threads read the trees and texts by reference, so they must have ended before the counter is
    // read and the trees are released.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    ogf_unref(trees[0]);
    ogf_unref(trees[1]);
}

TEST(OgfJson, DumpIsIndentedJsonAndNamesWhatJsonCannotHold)
{
    ogf_t* root = import(R"J({"dump-a":{"dump-b":[1,2]}})J");
    // A node that would make an export fail is put into the tree on purpose; the dump writes its
    // type code as a string in its place.
    ogf_hash_set(root, ogf_str2sym("dump-c"), ogf_new_int_array3(1, 1, 1, nullptr));
    char* dump = ogf_dump_text(root);
    EXPECT_STREQ(dump, "{\n  \"dump-a\": {\n    \"dump-b\": [\n      1,\n      2\n    ]\n  },\n"
                       "  \"dump-c\": \"<ogf type 0x41>\"\n}");
    std::free(dump);
    ogf_unref(root);
}

} // namespace
