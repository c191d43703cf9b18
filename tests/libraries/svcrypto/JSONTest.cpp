/*
 * Checks the JSON document and node classes: strict parsing, compact writing, conversion to and
 * from Variant, and moving values between nodes. Tests usually fill a document with parse(), work
 * on it through the node from root(), and compare the text from written(), which shows member
 * order and leftover nulls as well as values. Failures go through jsonError(), which reduces an
 * exception to its fixed message. The last tests look at memory itself: short strings must be
 * wiped from values that are moved or destroyed, and the allocator must keep contents when a block
 * grows.
 */
#include "svcrypto/svcrypto_JSON.h"

#include "svcore/svcore_StringRef.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace {

using svcore::Variant;
using svcrypto::JSONDocument;
using svcrypto::JSONException;
using svcrypto::JSONNode;
using Kind = Variant::Kind;
using CryptoTest::messageOf;

// Returns the message of the JSONException that f throws, after checking that the full text has
// the " @ " part. Without an exception it returns a text that matches no expected message, so the
// comparison fails; exceptions of other types pass through to the test.
template <typename F>
std::string jsonError(F&& f)
{
    try {
        f();
    } catch (const JSONException& e) {
        EXPECT_NE(std::string(e.what()).find(" @ "), std::string::npos) << e.what();
        return messageOf(e);
    }
    return "no exception";
}

// Passes the length along, so a text with a NUL inside reaches the parser whole.
void parse(JSONDocument& doc, const std::string& text)
{
    doc.parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string written(const JSONDocument& doc)
{
    std::string out;
    doc.write(out);
    return out;
}

// A missing block gives "", the same as an empty string, so tests that care about the difference
// look at getStringRef() itself.
std::string textOf(const Variant& v)
{
    return v.getStringRef() ? std::string(v.getStringRef()->view()) : std::string();
}

} // namespace

TEST(JSONDocument, CreateGivesObjectArrayOrNullRoot)
{
    EXPECT_EQ(written(JSONDocument(JSONDocument::kindObject)), "{}");
    EXPECT_EQ(written(JSONDocument(JSONDocument::kindArray)), "[]");
    // A kind that is neither object nor array, such as 7, gives a null root instead of an error.
    EXPECT_EQ(written(*JSONDocument::create(7)), "null");
}

// One value is allowed, with an optional byte-order mark before it and whitespace after it. A NUL
// after that whitespace ends the input, so the "junk" behind it is never looked at, while a second
// object or a comment is an error.
TEST(JSONDocument, ParseAcceptsOneStrictValue)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", true},
        {"spaces then NUL", std::string("{\"a\":1}  \t\r\n", 12) + std::string(1, '\0') + "junk", true},
        {"two objects", "{\"a\":1}{\"b\":2}", false},
        {"empty", "", false},
        {"only whitespace", " \n\t", false},
        {"only a byte-order mark", "\xEF\xBB\xBF", false},
        {"trailing comma", "{\"a\":1,}", false},
        {"comment", "{\"a\":1}/*x*/", false},
        {"NaN", "[NaN]", false},
        {"truncated", "{\"a\":", false},
    };
    for (const Case& c : cases) {
        // Starting from an array makes both outcomes visible: a good parse turns the root into an
        // object, a failed one must leave "[]".
        JSONDocument doc(JSONDocument::kindArray);
        if (c.ok) {
            EXPECT_NO_THROW(parse(doc, c.text)) << c.name;
            EXPECT_EQ(written(doc), "{\"a\":1}") << c.name;
        } else {
            EXPECT_EQ(jsonError([&] { parse(doc, c.text); }), "Invalid JSON document") << c.name;
            EXPECT_EQ(written(doc), "[]") << c.name << ": the root keeps its previous value";
        }
    }
}

// Nesting of 100000 levels has to be read if it is closed and refused with an exception if it is
// not. A parser that used a stack frame for each level could crash in either case.
TEST(JSONDocument, DeepNestingIsRefusedOrReadWithoutExhaustingTheStack)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    JSONDocument doc(JSONDocument::kindNull);
    EXPECT_NO_THROW(parse(doc, deep));
    EXPECT_EQ(jsonError([&] { parse(doc, std::string(100000, '[')); }), "Invalid JSON document");
}

TEST(JSONDocument, WriteIsCompactInStoredOrderWithEscapes)
{
    JSONDocument doc(JSONDocument::kindObject);
    JSONNode root = doc.root();
    root.setInt32("a", 1, 1);
    root.setString("b", 1, "say \"hi\"\\");
    root.setString("c", 1, std::string("\b\t\n\f\r\x01\x1f/\xc3\xa9", 11).c_str());
    Variant d;
    // A whole double keeps its ".0" in the text, so it is read back as a double and not as an
    // integer.
    d.setDouble(1.0);
    root.setValue("d", 1, d);
    d.setDouble(0.1);
    root.setValue("e", 1, d);
    EXPECT_EQ(written(doc), "{\"a\":1,\"b\":\"say \\\"hi\\\"\\\\\",\"c\":\"\\b\\t\\n\\f\\r\\u0001\\u001F/\xc3\xa9\","
                            "\"d\":1.0,\"e\":0.1}");
}

// setValue() accepts infinity, and only write() finds that JSON has no form for it. The caller's
// string must then keep its old content, with no half-written document in it.
TEST(JSONDocument, NonFiniteNumberFailsAndLeavesTheStringUnchanged)
{
    JSONDocument doc(JSONDocument::kindObject);
    Variant v;
    v.setDouble(std::numeric_limits<double>::infinity());
    doc.root().setValue("x", 1, v);
    std::string out = "before";
    EXPECT_EQ(jsonError([&] { doc.write(out); }), "Cannot write JSON document");
    EXPECT_EQ(out, "before");
}

// The kind depends on the JSON value and not on the smallest type that would hold it: 3000000000
// fits a signed 64-bit integer but comes out as UInt64, and 2.0 stays a Double. Objects, arrays,
// null and missing members all give Empty, so getValue() cannot tell them apart.
TEST(JSONNode, GetValueConvertsByTheValueTable)
{
    JSONDocument doc(JSONDocument::kindNull);
    parse(doc, R"({"null":null,"obj":{},"arr":[1],"f":false,"t":true,"s":"abc","empty":"","nul":"ab\u0000",
                  "i":-1,"u32":3000000000,"i64":-5000000000,"u64":18446744073709551615,
                  "half":1.5,"tenth":0.1,"big":1e300,"intish":2.0})");
    const JSONNode root = doc.root();
    struct Case {
        const char* name;
        Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {"missing", Kind::Empty, ""}, {"null", Kind::Empty, ""},   {"obj", Kind::Empty, ""},
        {"arr", Kind::Empty, ""},     {"f", Kind::Bool, ""},       {"t", Kind::Bool, ""},
        {"s", Kind::StringRef, "abc"}, {"empty", Kind::StringRef, ""}, {"nul", Kind::StringRef, "ab"},
        {"i", Kind::Int64, ""},       {"u32", Kind::UInt64, ""},   {"i64", Kind::Int64, ""},
        {"u64", Kind::UInt64, ""},    {"half", Kind::Double, ""},  {"tenth", Kind::Double, ""},
        {"big", Kind::Double, ""},    {"intish", Kind::Double, ""},
    };
    for (const Case& c : cases) {
        const Variant v = root.getValue(c.name, std::strlen(c.name));
        EXPECT_EQ(v.kind(), c.kind) << c.name;
        if (c.kind == Kind::StringRef) {
            EXPECT_EQ(textOf(v), c.text) << c.name;
        }
    }
    EXPECT_FALSE(root.getValue("f", 1).getBool());
    EXPECT_TRUE(root.getValue("t", 1).getBool());
    // An empty string has the StringRef kind but no block behind it, so callers must be ready for
    // a null pointer.
    EXPECT_EQ(root.getValue("empty", 5).getStringRef(), nullptr);
    EXPECT_EQ(root.getValue("i", 1).getInt64(), -1);
    EXPECT_EQ(root.getValue("u32", 3).getUInt64(), 3000000000u);
    EXPECT_EQ(root.getValue("i64", 3).getInt64(), -5000000000);
    EXPECT_EQ(root.getValue("u64", 3).getUInt64(), 18446744073709551615u);
    EXPECT_EQ(root.getValue("half", 4).getDouble(), 1.5);
    EXPECT_EQ(root.getValue("tenth", 5).getDouble(), 0.1) << "doubles keep double precision";
    EXPECT_EQ(root.getValue("big", 3).getDouble(), 1e300);
}

TEST(JSONNode, GetValueFindsTheFirstMemberByLengthAndBytes)
{
    JSONDocument doc(JSONDocument::kindNull);
    // The longer name comes first and "a" appears twice, so a search by prefix would give 1 and
    // one that takes the last match would give 3.
    parse(doc, R"({"ab":1,"a":2,"a":3,"":4})");
    const JSONNode root = doc.root();
    EXPECT_EQ(root.getValue("a", 1).getInt64(), 2);
    EXPECT_EQ(root.getValue("ab", 1).getInt64(), 2) << "the length counts, not the terminator";
    // With a null name the length of 5 is ignored, since there are no bytes to read.
    EXPECT_EQ(root.getValue(nullptr, 5).getInt64(), 4) << "a missing name is the empty name";
}

// Each operation checks the node's type before it does anything, so a failure leaves both the node
// and its argument as they were.
TEST(JSONNode, OperationsOnTheWrongValueTypeRaise)
{
    JSONDocument doc(JSONDocument::kindNull);
    parse(doc, R"({"o":{},"a":[]})");
    // takeMember() moves the values out, so both nodes stand on their own from here.
    JSONNode array = doc.root().takeMember("a", 1);
    JSONNode object = doc.root().takeMember("o", 1);
    JSONNode other = object.newObject();
    const std::string notObject = "JSON node is not an object";
    const std::string notArray = "JSON node is not an array";
    EXPECT_EQ(jsonError([&] { array.getValue("x", 1); }), notObject);
    EXPECT_EQ(jsonError([&] { array.takeMember("x", 1); }), notObject);
    EXPECT_EQ(jsonError([&] { array.addMember("x", 1, other); }), notObject);
    EXPECT_EQ(jsonError([&] { array.setValue("x", 1, Variant()); }), notObject);
    EXPECT_EQ(jsonError([&] { array.setInt32("x", 1, 1); }), notObject);
    EXPECT_EQ(jsonError([&] { array.setUInt64("x", 1, 1); }), notObject);
    EXPECT_EQ(jsonError([&] { array.setString("x", 1, "y"); }), notObject);
    EXPECT_EQ(jsonError([&] { object.begin(); }), notArray);
    EXPECT_EQ(jsonError([&] { object.end(); }), notArray);
    EXPECT_EQ(jsonError([&] { object.append(other); }), notArray);
    EXPECT_TRUE(other.isObject()) << "a failed append moves nothing";
    EXPECT_FALSE(array.isObject());
}

// The member keeps its name and place and only its value becomes null. Taking it a second time
// therefore gives null, as does a missing name, which is not added to the object.
TEST(JSONNode, TakeMemberMovesTheValueOutAndLeavesNull)
{
    JSONDocument doc(JSONDocument::kindNull);
    parse(doc, R"({"k":{"x":5},"z":1})");
    JSONNode root = doc.root();
    JSONNode first = root.takeMember("k", 1);
    ASSERT_TRUE(first.isObject());
    EXPECT_EQ(first.getValue("x", 1).getInt64(), 5);
    EXPECT_FALSE(root.takeMember("k", 1).isObject());
    EXPECT_FALSE(root.takeMember("missing", 7).isObject());
    EXPECT_EQ(written(doc), "{\"k\":null,\"z\":1}");
}

// addMember() does not look for an existing name, so "n" is stored twice. The setters search
// first: they replace the value of the first match in place and append only when there is none.
TEST(JSONNode, AddMemberAppendsDuplicatesAndSettersChangeTheFirst)
{
    JSONDocument doc(JSONDocument::kindObject);
    JSONNode root = doc.root();
    JSONNode one = root.newObject();
    JSONNode two = root.newArray();
    root.addMember("n", 1, one);
    root.addMember("n", 1, two);
    EXPECT_FALSE(one.isObject()) << "the moved node holds null";
    root.setInt32("n", 1, -7);
    root.setUInt32("u", 1, 4000000000u);
    root.setInt64("i", 1, -9000000000);
    // The second write to "u" changes type and value but not the position, so "u" still comes
    // before "i".
    root.setUInt64("u", 1, 18446744073709551615u);
    // The last argument limits the text to its first two characters.
    root.setString("s", 1, "abc", 2);
    EXPECT_EQ(written(doc), "{\"n\":-7,\"n\":[],\"u\":18446744073709551615,\"i\":-9000000000,\"s\":\"ab\"}");
}

TEST(JSONNode, SetValueConvertsByTheKindTable)
{
    svcore::StringRef* block = svcore::StringRef::create("ref", 3);
    // This extra reference belongs to the test and keeps the block alive while the rows are used;
    // the unref after the loop gives it back.
    block->ref();
    struct Case {
        const char* name;
        Variant value;
        const char* json;
    };
    // Text is cut at the first NUL even when the Variant knows a longer length. A StringRef
    // without a block is an empty string, whereas an empty Variant is null.
    Case cases[] = {
        {"empty", Variant(), "null"},
        {"string", Variant("a\0b", 3), "\"a\""},
        {"stringref", Variant(block), "\"ref\""},
        {"stringref without block", Variant(static_cast<svcore::StringRef*>(nullptr)), "\"\""},
    };
    for (Case& c : cases) {
        JSONDocument doc(JSONDocument::kindObject);
        doc.root().setValue("v", 1, c.value);
        EXPECT_EQ(written(doc), std::string("{\"v\":") + c.json + "}") << c.name;
    }
    svcore::StringRef::unref(block);

    JSONDocument doc(JSONDocument::kindObject);
    JSONNode root = doc.root();
    Variant v;
    const char* names[] = {"b", "i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64", "f", "d"};
    // The unsigned values lie above the signed maximum of their width, for example 200 for 8 bits
    // and 1 << 63 for 64, so a conversion through the signed type would print a negative number.
    // 0.5 and -2.25 are exact in binary and print without rounding.
    v.setBool(true);       root.setValue(names[0], 1, v);
    v.setInt8(-8);         root.setValue(names[1], 2, v);
    v.setUInt8(200);       root.setValue(names[2], 2, v);
    v.setInt16(-16);       root.setValue(names[3], 3, v);
    v.setUInt16(60000);    root.setValue(names[4], 3, v);
    v.setInt32(-32);       root.setValue(names[5], 3, v);
    v.setUInt32(4000000000u); root.setValue(names[6], 3, v);
    v.setInt64(-64);       root.setValue(names[7], 3, v);
    v.setUInt64(1ull << 63); root.setValue(names[8], 3, v);
    v.setFloat(0.5f);      root.setValue(names[9], 1, v);
    v.setDouble(-2.25);    root.setValue(names[10], 1, v);
    EXPECT_EQ(written(doc), "{\"b\":true,\"i8\":-8,\"u8\":200,\"i16\":-16,\"u16\":60000,\"i32\":-32,\"u32\":4000000000,"
                            "\"i64\":-64,\"u64\":9223372036854775808,\"f\":0.5,\"d\":-2.25}");
}

// Covers a name that exists and one that does not. The kind must be refused before the member is
// touched, or "w" would lose its 1 or an "x" would appear in the output.
TEST(JSONNode, SetValueOfAKindWithoutJSONFormRaisesAndChangesNothing)
{
    JSONDocument doc(JSONDocument::kindObject);
    JSONNode root = doc.root();
    root.setInt32("w", 1, 1);
    Variant wide;
    wide.setWString(L"wide");
    EXPECT_EQ(jsonError([&] { root.setValue("w", 1, wide); }), "invalid JSON value");
    EXPECT_EQ(jsonError([&] { root.setValue("x", 1, wide); }), "invalid JSON value");
    EXPECT_EQ(written(doc), "{\"w\":1}");
}

TEST(JSONNode, ArraysIterateAndGrowFrom16To24)
{
    JSONDocument doc(JSONDocument::kindArray);
    JSONNode root = doc.root();
    for (int i = 0; i < 17; ++i) {
        JSONNode element = root.newObject();
        element.setInt32("i", 1, i);
        root.append(element);
        // The first append reserves 16 places; the 17th element no longer fits and adds half the
        // capacity, 16 + 8 = 24.
        EXPECT_EQ(root.value().Capacity(), i < 16 ? 16u : 24u) << "after element " << i + 1;
    }
    int expected = 0;
    // Walking the array after the growth shows that all 17 elements were carried over in order.
    for (auto it = root.begin(); !(it == root.end()); ++it)
        EXPECT_EQ((*it).getValue("i", 1).getInt64(), expected++);
    EXPECT_EQ(expected, 17);

    JSONDocument empty(JSONDocument::kindArray);
    EXPECT_TRUE(empty.root().begin() == empty.root().end());
}

TEST(JSONNode, NewNodesOutliveTheirDocumentAndCopiesOwnTheirValues)
{
    auto doc = JSONDocument::create(JSONDocument::kindObject);
    JSONNode built = doc->root().newObject();
    // The node must keep alive whatever memory it needs, because setString() below may allocate
    // after the document is gone.
    doc.reset();
    built.setString("k", 1, "kept");
    // The copy is deep, so a change to one node does not show in the other.
    JSONNode copy = built;
    copy.setString("k", 1, "changed");
    EXPECT_EQ(textOf(built.getValue("k", 1)), "kept");
    EXPECT_EQ(textOf(copy.getValue("k", 1)), "changed");

    JSONDocument target(JSONDocument::kindArray);
    // A node created from one document can be appended to another.
    target.root().append(copy);
    EXPECT_EQ(written(target), "[{\"k\":\"changed\"}]");
}

// Short strings sit inside a value, not in the pool, so they are wiped where a value is moved from or dropped.
// Dropped objects are built in storage the test owns, which it reads once they are destroyed.
TEST(JSONNode, ShortStringsInsideValuesAreWipedWhenMovedOrDropped)
{
    const std::string secret = "pin=4321!"; // short enough to be kept inside the value
    // Searches the raw bytes of an object, not its value, and so finds text that is left behind in
    // memory no longer in use.
    auto holds = [&](const void* bytes, std::size_t n) {
        std::string copy(n, '\0');
        std::memcpy(copy.data(), bytes, n);
        return copy.find(secret) != std::string::npos;
    };
    const std::string text = "{\"pin\":\"" + secret + "\"}";

    JSONDocument doc(JSONDocument::kindNull);
    parse(doc, text);
    JSONNode root = doc.root();
    {
        // Storage owned by the test outlives the objects placed in it, so it can still be read
        // after their destructors have run.
        alignas(JSONNode) unsigned char storage[sizeof(JSONNode)];
        auto* taken = new (storage) JSONNode(root.takeMember("pin", 3));
        // This must hold first. If the string were kept elsewhere, the checks below would pass
        // without showing anything.
        ASSERT_TRUE(holds(taken, sizeof *taken)) << "the string is expected inside the node";
        EXPECT_FALSE(holds(&root.value()["pin"], sizeof(svcrypto::JSONValue))) << "member taken from";

        JSONNode moved(std::move(*taken));
        EXPECT_FALSE(holds(taken, sizeof *taken)) << "node moved from";
        EXPECT_EQ(std::string(moved.value().GetString()), secret);
        // A node that was moved from is still an object, and has to be destroyed before the
        // storage is used for the next one.
        taken->~JSONNode();

        auto* last = new (storage) JSONNode(std::move(moved));
        last->~JSONNode();
        EXPECT_FALSE(holds(storage, sizeof storage)) << "node destroyed";
    }
    {
        JSONDocument list(JSONDocument::kindArray);
        // Parsed anew because the member was taken out above and is null by now.
        parse(doc, text);
        JSONNode element = doc.root().takeMember("pin", 3);
        list.root().append(element);
        EXPECT_FALSE(holds(&element, sizeof element)) << "node appended";
        EXPECT_EQ(written(list), "[\"" + secret + "\"]");
    }
    {
        alignas(JSONDocument) unsigned char storage[sizeof(JSONDocument)];
        auto* top = new (storage) JSONDocument(JSONDocument::kindNull);
        // A bare string as the whole document puts the text directly into the root value, inside
        // the document object.
        parse(*top, "\"" + secret + "\"");
        ASSERT_TRUE(holds(top, sizeof *top)) << "the string is expected inside the root";
        top->~JSONDocument();
        EXPECT_FALSE(holds(storage, sizeof storage)) << "document destroyed";
    }
}

TEST(WipingAllocator, KeepsContentsAcrossGrowth)
{
    svcrypto::WipingAllocator allocator;
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    auto* p = static_cast<char*>(allocator.Malloc(5));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abcde", 5);
    // The caller passes the old size, here 5, and those bytes must survive the move to a larger
    // block.
    p = static_cast<char*>(allocator.Realloc(p, 5, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 5), "abcde");
    // Shrinking to 0 releases the block and returns null, so p must not be freed again afterwards.
    EXPECT_EQ(allocator.Realloc(p, 4096, 0), nullptr);
    svcrypto::WipingAllocator::Free(nullptr);
}

// Callers may use a returned block without a null check, since running out of memory is reported
// by std::bad_alloc. Anything added to SIZE_MAX for bookkeeping would wrap to a tiny size, whereas
// SIZE_MAX / 2 has to be refused simply for being too large.
TEST(WipingAllocator, ExhaustedMemoryThrowsInsteadOfReturningNull)
{
    svcrypto::WipingAllocator allocator;
    EXPECT_THROW(allocator.Malloc(SIZE_MAX), std::bad_alloc);
    EXPECT_THROW(allocator.Malloc(SIZE_MAX / 2), std::bad_alloc);
    void* p = allocator.Malloc(8);
    EXPECT_THROW(allocator.Realloc(p, 8, SIZE_MAX / 2), std::bad_alloc);
    svcrypto::WipingAllocator::Free(p); // still owned by the caller after a failed growth
}
