/*
 * Checks a 16-byte variant value that holds scalars, owned text, shared text blocks or counted
 * objects. Plain text kinds are copied with each variant, while blocks and objects are shared by
 * adding one reference per holder. Reference counts and a destruction counter are read after each
 * copy, move, reassignment and release, to show that nothing is freed early or twice.
 */
#include "svcore/svcore_StringRef.h"
#include "svcore/svcore_VRefCounted.h"
#include "svcore/svcore_Variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using svcore::Variant;
using Kind = Variant::Kind;

struct Counted : svcore::VRefCounted {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

svcore::StringRef* block(const char* text)
{
    return svcore::StringRef::create(text, std::strlen(text));
}

TEST(Variant, IsTwoWords)
{
    static_assert(sizeof(Variant) == 16);
    Variant v;
    EXPECT_EQ(v.kind(), Kind::Empty);
}

TEST(Variant, TextFromStartAndLength)
{
    struct Row {
        const char* name;
        const char* start;
        std::size_t len;
        std::string text;
    } rows[] = {
        {"missing start", nullptr, 5, ""},
        {"zero length", "abc", 0, ""},
        {"embedded NUL kept", "a\0bc", 4, std::string("a\0bc", 4)},
        {"prefix only", "abcdef", 3, "abc"},
    };
    for (const auto& r : rows) {
        Variant v(r.start, r.len);
        EXPECT_EQ(v.kind(), Kind::String) << r.name;
        ASSERT_NE(v.getString(), nullptr) << r.name;
        // Compared by explicit length, because a C-string comparison would stop at the embedded
        // NUL and miss what follows.
        EXPECT_EQ(std::string(v.getString(), r.text.size()), r.text) << r.name;
        EXPECT_EQ(v.getString()[r.text.size()], '\0') << r.name;
    }
}

TEST(Variant, ScalarsKeepTheirKindAndValue)
{
    Variant v;
    v.setBool(true);
    EXPECT_EQ(v.kind(), Kind::Bool);
    EXPECT_TRUE(v.getBool());
    v.setInt8(-5);
    EXPECT_EQ(v.kind(), Kind::Int8);
    EXPECT_EQ(v.getInt8(), -5);
    // Above the signed 32-bit maximum of 2147483647, so storing it as signed would show.
    v.setUInt32(4000000000u);
    EXPECT_EQ(v.getUInt32(), 4000000000u);
    v.setInt64(INT64_MIN);
    EXPECT_EQ(v.getInt64(), INT64_MIN);
    v.setFloat(1.5f);
    EXPECT_EQ(v.kind(), Kind::Float);
    EXPECT_EQ(v.getFloat(), 1.5f);
    // 0.1 has different nearest values in float and double, so a detour through float would fail
    // the comparison.
    v.setDouble(0.1);
    EXPECT_EQ(v.getDouble(), 0.1);

    v.reset(Kind::UInt16);
    EXPECT_EQ(v.kind(), Kind::UInt16);
    EXPECT_EQ(v.getUInt16(), 0);
    v.release();
    EXPECT_EQ(v.kind(), Kind::Empty);
}

TEST(Variant, TextKindsAreOwnedCopies)
{
    Variant w;
    w.setWString(L"wide");
    Variant u16;
    u16.setU16String(u"sixteen");
    Variant u32;
    u32.setU32String(U"thirty-two");
    Variant copies[] = {w, u16, u32};
    // Different addresses prove a deep copy; equal text alone would also hold for a shared
    // pointer.
    EXPECT_NE(copies[0].getWString(), w.getWString());
    EXPECT_EQ(std::wstring(copies[0].getWString()), L"wide");
    EXPECT_EQ(std::u16string(copies[1].getU16String()), u"sixteen");
    EXPECT_EQ(std::u32string(copies[2].getU32String()), U"thirty-two");

    // Assigning a Variant its own text copies before releasing.
    Variant s("self", 4);
    s = s;
    EXPECT_STREQ(s.getString(), "self");
    // Resetting to a text kind gives an empty string, not a null pointer.
    s.reset(Kind::String);
    EXPECT_STREQ(s.getString(), "");
}

TEST(Variant, SharedTextAddsOneReferencePerHolder)
{
    // Starts with no references, so the first variant to take it becomes its only owner.
    svcore::StringRef* b = block("shared");
    {
        Variant a(b);
        EXPECT_EQ(a.kind(), Kind::StringRef);
        EXPECT_EQ(b->refCount(), 1u);
        Variant c = a;
        EXPECT_EQ(b->refCount(), 2u);
        Variant wide;
        // The kind is only a label on the same block: storing it as 16-bit text adds a reference
        // like any other holder.
        wide.setStringRef(b, Kind::U16StringRef);
        EXPECT_EQ(wide.kind(), Kind::U16StringRef);
        EXPECT_EQ(b->refCount(), 3u);
        c.setInt32(3); // replacing a shared kind drops its reference
        EXPECT_EQ(b->refCount(), 2u);
        b->ref(); // keep it for the check after the scope
    }
    // At the end of the scope `a`, `wide` and the manual reference made 3; the two variants
    // dropped theirs.
    EXPECT_EQ(b->refCount(), 1u);
    svcore::StringRef::unref(b);

    Variant none(static_cast<svcore::StringRef*>(nullptr));
    EXPECT_EQ(none.kind(), Kind::StringRef);
    EXPECT_EQ(none.getStringRef(), nullptr);
}

TEST(Variant, AssigningTheOnlyHeldBlockAgainKeepsItAlive)
{
    Variant v(block("alone"));
    svcore::StringRef* b = v.getStringRef();
    ASSERT_EQ(b->refCount(), 1u);
    // The new reference must be taken before the old one is dropped. The other order would go from
    // 1 to 0 and destroy the block just being stored.
    v.setStringRef(b);
    ASSERT_EQ(v.getStringRef(), b);
    EXPECT_EQ(b->refCount(), 1u);
    EXPECT_STREQ(b->c_str(), "alone");
    v = v;
    EXPECT_EQ(b->refCount(), 1u);
    EXPECT_STREQ(v.getStringRef()->c_str(), "alone");
}

TEST(Variant, LastObjectReferenceDestroysOnce)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    Variant a;
    a.setObject(o);
    Variant b = a;
    a.setObject(o); // the same object again
    // One each for `a` and `b`; setting the same object again adds nothing.
    EXPECT_EQ(o->refCount(), 2);
    a.release();
    EXPECT_EQ(destroyed, 0);
    b = Variant();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b.kind(), Kind::Empty);

    Variant empty;
    empty.setObject(nullptr);
    // A null object still sets the kind, so the kind alone does not promise a usable pointer.
    EXPECT_EQ(empty.kind(), Kind::Object);
}

TEST(Variant, MoveLeavesTheSourceEmpty)
{
    Variant a("moved", 5);
    Variant b(std::move(a));
    // The source must give up its text, or both destructors would free it.
    EXPECT_EQ(a.kind(), Kind::Empty);
    EXPECT_STREQ(b.getString(), "moved");
    Variant c;
    c = std::move(b);
    EXPECT_EQ(b.kind(), Kind::Empty);
    EXPECT_STREQ(c.getString(), "moved");
}

} // namespace
