/*
 * Checks a byte buffer that keeps up to N bytes inside the object and goes to the heap beyond
 * that, looking only at data(), size(), capacity() and the raw bytes of the object. counting()
 * supplies recognisable content, and allZero() with inlineBytes() then looks for bytes left in
 * storage that no longer counts as content. The cases lead from growing and shrinking through
 * assignment out of the buffer's own storage to copies, moves and a failed allocation.
 */
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

using svcrypto::MixedBuffer;

// Values wrap after 255, so counting(300) holds 0 at index 255 and 1 again at index 256. Starting
// at 1 keeps shorter runs free of zeros, which allZero() would take for wiped bytes.
std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t from = 1)
{
    std::vector<std::uint8_t> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

bool allZero(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// The inline bytes are the first field; reading them after the buffer moved to the heap shows whether
// they were wiped (the first 8 bytes hold the heap pointer then).
template <std::size_t N>
const std::uint8_t* inlineBytes(const MixedBuffer<N>& b)
{
    return reinterpret_cast<const std::uint8_t*>(&b);
}

TEST(MixedBuffer, StartsInlineAndEmpty)
{
    MixedBuffer<32> b;
    EXPECT_EQ(b.capacity(), 32u);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.data(), inlineBytes(b));
    static_assert(sizeof(MixedBuffer<32>) == 32 + 16);
    // 308 is rounded up to 312, the next multiple of 8, before the other 16 bytes are added.
    static_assert(sizeof(MixedBuffer<308>) == 312 + 16);
}

TEST(MixedBuffer, GrowingToTheHeapWipesInlineBytesAndClearReturnsInline)
{
    MixedBuffer<32> b;
    const auto first = counting(20);
    b.assign(first.data(), first.size());
    const auto big = counting(40, 100);
    b.assign(big.data(), big.size());
    EXPECT_EQ(b.capacity(), 40u);
    EXPECT_EQ(b.size(), 40u);
    EXPECT_NE(b.data(), inlineBytes(b));
    EXPECT_EQ(std::memcmp(b.data(), big.data(), 40), 0);
    // Bytes 8 to 19 held the values 9 to 20 from the first assign, so zeros here can only come
    // from a wipe.
    EXPECT_TRUE(allZero(inlineBytes(b) + 8, 24)) << "inline bytes past the heap pointer must be wiped";

    b.clear();
    EXPECT_EQ(b.capacity(), 32u);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.data(), inlineBytes(b));
    // Back inline, the first 8 bytes are content storage again, so the old pointer must be gone as
    // well.
    EXPECT_TRUE(allZero(inlineBytes(b), 32));
}

TEST(MixedBuffer, ReserveKeepsBytesAndNeverShrinks)
{
    MixedBuffer<8> b;
    const auto bytes = counting(6);
    b.assign(bytes.data(), bytes.size());
    const std::uint8_t* before = b.data();
    // 4 is below the size and 8 equals the capacity; neither may cut the content or move the
    // storage.
    b.reserve(4);
    b.reserve(8);
    EXPECT_EQ(b.data(), before);
    EXPECT_EQ(b.capacity(), 8u);

    b.reserve(100);
    EXPECT_EQ(b.capacity(), 100u);
    EXPECT_EQ(b.size(), 6u);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 6), 0);
    const std::uint8_t* heap = b.data();
    b.reserve(50);
    EXPECT_EQ(b.data(), heap);
    EXPECT_EQ(b.capacity(), 100u);

    b.reserve(200);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 6), 0);
}

TEST(MixedBuffer, ShrinkingWipesTheTailUpToCapacity)
{
    MixedBuffer<32> b;
    const auto bytes = counting(40);
    b.assign(bytes.data(), bytes.size());
    // 32 bytes would fit inline, yet the heap block of 40 stays in use; the 8 bytes cut off held
    // 33 to 40.
    b.resize(32);
    EXPECT_EQ(b.size(), 32u);
    EXPECT_EQ(b.capacity(), 40u);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 32), 0);
    EXPECT_TRUE(allZero(b.data() + 32, 8));

    const auto shorter = counting(3, 9);
    b.assign(shorter.data(), shorter.size());
    EXPECT_EQ(b.size(), 3u);
    EXPECT_TRUE(allZero(b.data() + 3, b.capacity() - 3));
}

TEST(MixedBuffer, AssignFromInsideItsOwnStorageKeepsTheSource)
{
    struct Case {
        const char* name;
        std::size_t held;
        std::size_t from;
        std::size_t len;
    };
    const Case cases[] = {
        {"inline tail", 20, 4, 16},
        {"inline head", 20, 0, 10},
        {"heap tail", 300, 100, 200},
        {"heap head", 300, 0, 150},
    };
    for (const auto& c : cases) {
        MixedBuffer<32> b;
        const auto bytes = counting(c.held);
        b.assign(bytes.data(), bytes.size());
        // The source pointer lies in the buffer's own storage, so wiping or freeing before the
        // copy would destroy it. In the inline tail case bytes 4 to 19 go to 0 to 15, and source
        // and target overlap.
        b.assign(b.data() + c.from, c.len);
        ASSERT_EQ(b.size(), c.len) << c.name;
        EXPECT_EQ(std::memcmp(b.data(), bytes.data() + c.from, c.len), 0) << c.name;
        EXPECT_TRUE(allZero(b.data() + c.len, b.capacity() - c.len)) << c.name;
    }
}

TEST(MixedBuffer, AssignOfItsOwnContentsChangesNothing)
{
    MixedBuffer<16> b;
    const auto bytes = counting(12);
    b.assign(bytes.data(), bytes.size());
    b.assign(b.data(), b.size());
    EXPECT_EQ(b.size(), 12u);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 12), 0);
    b = b;
    EXPECT_EQ(b.size(), 12u);
}

TEST(MixedBuffer, CopiesAcrossInlineCapacitiesAndMovesClearTheSource)
{
    MixedBuffer<256> a;
    const auto bytes = counting(40);
    a.assign(bytes.data(), bytes.size());
    // 40 bytes fit inline in the source but not in the 32 of the target, which takes a heap block
    // of exactly 40.
    MixedBuffer<32> b(a);
    EXPECT_EQ(b.size(), 40u);
    EXPECT_EQ(b.capacity(), 40u);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 40), 0);

    MixedBuffer<32> c(std::move(b));
    EXPECT_EQ(c.size(), 40u);
    EXPECT_EQ(std::memcmp(c.data(), bytes.data(), 40), 0);
    // The moved-from buffer is read on purpose: it must be empty and inline again, ready for
    // reuse.
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.capacity(), 32u);

    MixedBuffer<32> d;
    d.assign(bytes.data(), 3);
    d = std::move(c);
    EXPECT_EQ(d.size(), 40u);
    EXPECT_EQ(std::memcmp(d.data(), bytes.data(), 40), 0);
    EXPECT_EQ(c.size(), 0u);

    // Across inline capacities a move is a copy: the source keeps its bytes.
    MixedBuffer<32> e;
    e = std::move(a);
    EXPECT_EQ(e.size(), 40u);
    EXPECT_EQ(a.size(), 40u);
}

TEST(MixedBuffer, FailedAllocationThrowsAndKeepsTheContents)
{
    MixedBuffer<8> b;
    const auto bytes = counting(5);
    b.assign(bytes.data(), bytes.size());
    try {
        // No allocator can grant this size. The message names the bytes asked for, and only the
        // part up to the @ is compared.
        b.reserve(SIZE_MAX / 2);
        FAIL() << "no throw";
    } catch (const svcrypto::CryptoException& e) {
        const std::string expect = "Out of memory, cannot allocate " + std::to_string(SIZE_MAX / 2) + " bytes @ ";
        EXPECT_EQ(std::string(e.what()).substr(0, expect.size()), expect) << e.what();
    }
    EXPECT_EQ(b.capacity(), 8u);
    EXPECT_EQ(b.size(), 5u);
    EXPECT_EQ(std::memcmp(b.data(), bytes.data(), 5), 0);
}

} // namespace
