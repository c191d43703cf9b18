/*
 * Checks that an identifier's text and hash follow from its 16 bytes, and that copies share one
 * reference-counted text block. An identifier that was never filled has no block, yet reads as
 * zero bytes and hashes like them.
 */
#include "svcrypto/svcrypto_Identifier.h"

#include <gtest/gtest.h>

#include <numeric>
#include <unordered_set>

namespace {

TEST(Identifier, TextAndHashFollowTheBytes)
{
    struct Row {
        std::uint8_t first; // bytes are first, first + 1, ... (or all zero when step is 0)
        int step;
        const char* text;
        std::uint64_t hash;
    } rows[] = {
        {0, 1, "00010203-0405-0607-0809-0a0b0c0d0e0f", 0xd22761ca754981b7ull},
        {0, 0, "00000000-0000-0000-0000-000000000000", 0xf3b95195c79f012full},
        {0xf0, 1, "f0f1f2f3-f4f5-f6f7-f8f9-fafbfcfdfeff", 0},
    };
    for (const auto& r : rows) {
        std::uint8_t bytes[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<std::uint8_t>(r.first + r.step * i);
        svcrypto::Identifier id;
        id.fromBytes(bytes);
        EXPECT_EQ(id.text(), r.text);
        ASSERT_NE(id.textRef(), nullptr);
        EXPECT_EQ(id.textRef()->length(), 36u);
        // A hash of 0 in a row means that no fixed value is given; such a row is checked against
        // hashBytes() only.
        if (r.hash) {
            EXPECT_EQ(id.hash(), r.hash) << r.text;
        }
        EXPECT_EQ(id.hash(), svcrypto::Identifier::hashBytes(bytes));
        EXPECT_EQ(std::memcmp(id.bytes().data(), bytes, 16), 0);
    }
}

TEST(Identifier, EmptyHasNoTextZeroBytesAndTheirHash)
{
    svcrypto::Identifier id;
    EXPECT_EQ(id.textRef(), nullptr);
    EXPECT_TRUE(id.bytes().isZero());
    EXPECT_FALSE(id.isSet());
    // The same hash as the all-zero row above, so isSet() and not the hash tells the two apart.
    EXPECT_EQ(id.hash(), 0xf3b95195c79f012full);
}

TEST(Identifier, CopiesShareTheTextBlock)
{
    svcrypto::Identifier a = svcrypto::Identifier::generate();
    ASSERT_NE(a.textRef(), nullptr);
    EXPECT_EQ(a.textRef()->refCount(), 1u);
    {
        svcrypto::Identifier b(a);
        svcrypto::Identifier c;
        c = b;
        // Self-assignment must neither free the block nor count it twice: a, b and c make 3.
        c = c;
        EXPECT_EQ(c.textRef(), a.textRef());
        EXPECT_EQ(a.textRef()->refCount(), 3u);
        EXPECT_EQ(c, a);
        EXPECT_EQ(c.hash(), a.hash());
    }
    EXPECT_EQ(a.textRef()->refCount(), 1u);

    // Rebuilding the text replaces the old block.
    a.fromBytes();
    EXPECT_EQ(a.textRef()->refCount(), 1u);
}

// The set relies on both std::hash and equality for identifiers.
TEST(Identifier, GeneratedAreDistinctAndHashable)
{
    std::unordered_set<svcrypto::Identifier> seen;
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(seen.insert(svcrypto::Identifier::generate()).second);
}

} // namespace
