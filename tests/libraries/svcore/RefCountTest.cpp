/*
 * Checks the reference counting that shared objects and text blocks rely on, and the format of
 * generated UUIDs. Counts start at zero, so whoever creates an object must add the first reference
 * before a release can balance it. Destruction is observed through a counter outside the object,
 * which stays readable afterwards.
 */
#include "svcore/svcore_RefCounted.h"
#include "svcore/svcore_StringRef.h"
#include "svcore/svcore_UUID.h"
#include "svcore/svcore_VRefCounted.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

struct Counted : svcore::VRefCounted {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

TEST(VRefCounted, StartsAtZeroAndDestroysOnceOnLastRelease)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    EXPECT_EQ(o->refCount(), 0);
    o->addRef();
    o->addRef();
    // From 2 to 1, so this is not the last reference; the `unref` after it reaches zero and
    // destroys the object.
    EXPECT_FALSE(o->release());
    svcore::VRefCounted::unref(o);
    EXPECT_EQ(destroyed, 1);
}

TEST(VRefCounted, CountsAreAtomicAcrossThreads)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    // This extra reference keeps the count above zero while the threads add and drop theirs;
    // without it a thread could destroy the object under the others.
    o->addRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([o] {
            for (int i = 0; i < 10000; ++i) {
                o->addRef();
                svcore::VRefCounted::unref(o);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(o->refCount(), 1);
    svcore::VRefCounted::unref(o);
    EXPECT_EQ(destroyed, 1);
}

struct Record : svcore::RefCounted {
    int value = 5;
};

TEST(RefCounted, CountIsTheFirstField)
{
    Record r;
    EXPECT_EQ(static_cast<void*>(&r.refs), static_cast<void*>(&r));
    r.addRef();
    r.addRef();
    EXPECT_FALSE(r.release());
    // Only reports that the last reference went; the record is on the stack and must not be
    // deleted.
    EXPECT_TRUE(r.release());
}

TEST(StringRef, HoldsLengthCharsAndTerminatorIn8AlignedBlock)
{
    const char text[] = {'a', '\0', 'b'};
    svcore::StringRef* s = svcore::StringRef::create(text, 3);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % 8, 0u);
    EXPECT_EQ(s->refCount(), 0u);
    s->ref();
    EXPECT_EQ(s->length(), 3u);
    // Reads 4 bytes to cover the embedded NUL and the terminator.
    EXPECT_EQ(std::string(s->c_str(), 4), std::string("a\0b\0", 4));
    s->ref();
    svcore::StringRef::unref(s);
    EXPECT_EQ(s->refCount(), 1u);
    svcore::StringRef::unref(s);

    svcore::StringRef* e = svcore::StringRef::create(nullptr, 0);
    e->ref();
    EXPECT_EQ(e->length(), 0u);
    EXPECT_STREQ(e->c_str(), "");
    svcore::StringRef::unref(e);
}

TEST(UUID, GeneratedAreVersion4AndDistinct)
{
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (int i = 0; i < 64; ++i) {
        svcore::UUID u;
        svcore::UUID::generate(u);
        EXPECT_EQ(u.data()[6] >> 4, 4) << "version nibble";
        EXPECT_EQ(u.data()[8] & 0xc0, 0x80) << "variant bits";
        EXPECT_TRUE(seen.insert({u.words[0], u.words[1]}).second);
    }
}

} // namespace
