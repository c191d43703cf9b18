/*
 * Checks the free functions of svcrypto that work on byte ranges: base64 in both directions, XOR,
 * comparison, wiping and random filling, and then the exception types. Expected bytes are mostly
 * written as hex and compared through toHex(), so a mismatch prints readably. Outputs are often
 * prefilled with a known value, which exposes writes past the result or ahead of an error.
 * Messages are compared through messageOf(), which gives the bare text, while what() also carries
 * the source position.
 */
#include "svcrypto/svcrypto_PlatformCryptException.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include "CryptoTestSupport.h"
#include "vectors/HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

// The out-of-memory path of the buffers must be reachable under the address sanitizer too.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using CryptoTest::Bytes;
using CryptoTest::messageOf;
using TestVectors::fromHex;
using TestVectors::toHex;

std::string encode(const Bytes& b)
{
    std::string out;
    svcrypto::base64Encode(b.data(), b.size(), out);
    return out;
}

TEST(Base64, EncodesGroupsAndPadding)
{
    // One leftover byte ends in two pads, two in one pad, three in none. For ff the first six bits
    // are 63, the slash, and the remaining 11 filled with zeros is 48, the w.
    struct Row {
        const char* bytes;
        const char* text;
    } rows[] = {
        {"00010203feff", "AAECA/7/"},
        {"ff", "/w=="},
        {"6162", "YWI="},
        {"616263", "YWJj"},
        {"fbff", "+/8="},
        {"14fb9c03d97e", "FPucA9l+"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(encode(fromHex(r.bytes)), r.text) << r.bytes;
}

TEST(Base64, EmptyInputLeavesTheOutputAsItWas)
{
    std::string out = "kept";
    // A null pointer is accepted with length 0, and the output is not cleared, so a caller that
    // reuses one can't take it for the result of an empty input.
    svcrypto::base64Encode(nullptr, 0, out);
    EXPECT_EQ(out, "kept");
    svcrypto::MixedBuffer<308> buffer;
    buffer.assign("xy", 2);
    svcrypto::base64Encode(nullptr, 0, buffer);
    EXPECT_EQ(buffer.size(), 2u);
}

TEST(Base64, ReusedStringKeepsNoOldTextBehind)
{
    std::string out;
    // 60 bytes make 20 groups and 80 characters; the next call leaves 4 characters and a
    // terminator at index 4, so indexes 5 to 79 are the 75 old characters checked below.
    svcrypto::base64Encode(Bytes(60, 0xff).data(), 60, out);
    ASSERT_EQ(out.size(), 80u);
    svcrypto::base64Encode(fromHex("616263").data(), 3, out);
    EXPECT_EQ(out, "YWJj");
    const std::string tail(out.data() + 5, 75); // the rest of the old text, still in the storage
    EXPECT_EQ(tail, std::string(75, '\0'));

    svcrypto::wipeString(out);
    EXPECT_TRUE(out.empty());
}

TEST(Base64, TokenSizedRecordGives308CharactersIntoBothOutputs)
{
    // 230 is 76 full groups and 2 bytes over, so 77 groups of 4 characters make 308, with a single
    // pad at the end.
    Bytes record(230);
    std::iota(record.begin(), record.end(), 0);
    const std::string text = encode(record);
    ASSERT_EQ(text.size(), 308u);
    EXPECT_EQ(text[307], '=');
    EXPECT_NE(text[306], '=') << "exactly one padding character";

    svcrypto::MixedBuffer<308> buffer;
    // 400 bytes exceed the inline 308, so the encoder meets a buffer already on the heap and has
    // to shrink it.
    buffer.assign(Bytes(400, 0x41).data(), 400); // a longer old content must not survive
    svcrypto::base64Encode(record.data(), record.size(), buffer);
    ASSERT_EQ(buffer.size(), 308u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 308), text);

    Bytes back(230);
    // The output has exactly 230 bytes, so the pad must be taken off before the room is checked:
    // 77 groups without it would need 231.
    EXPECT_EQ(svcrypto::base64Decode(text.data(), text.size(), back.data(), back.size()), 230u);
    EXPECT_EQ(back, record);
}

TEST(Base64, DecodesLenientlyAndRefusesMalformedLayouts)
{
    // The decoder is strict on layout but not on characters: the length must be a multiple of 4
    // and a pad may stand only in the last two places, while a character outside the alphabet
    // counts as zero. In "ab=c" a is 26 and b is 27, which gives 69 and b0; the pad ends the data
    // and the c adds no byte.
    struct Row {
        const char* name;
        std::string text;
        std::size_t room;
        const char* bytes; // expected hex, or nullptr when it must throw
        const char* error;
    } rows[] = {
        {"empty", "", 0, "", nullptr},
        {"two pads", "/w==", 4, "ff", nullptr},
        {"one pad", "YWI=", 4, "6162", nullptr},
        {"full groups", "AAECA/7/", 6, "00010203feff", nullptr},
        {"outside alphabet is zero", "A*AA", 3, "000000", nullptr},
        {"high bytes are zero", "\xff\x80" "AA", 3, "000000", nullptr},
        {"exact room", "YWJj", 3, "616263", nullptr},
        {"three chars", "abc", 3, nullptr, "Unexpected base-64 data"},
        {"pad second", "a=bc", 3, nullptr, "Unexpected base-64 data"},
        {"pad only second-last", "ab=c", 3, "69b0", nullptr},
        {"pad first", "=abc", 3, nullptr, "Unexpected base-64 data"},
        {"only pads", "==", 3, nullptr, "Unexpected base-64 data"},
        {"no room", "AAAAAAAA", 5, nullptr, "Provided output buffer is too small"},
        {"no room padded", "YWI=", 1, nullptr, "Provided output buffer is too small"},
    };
    for (const auto& r : rows) {
        // Two bytes more than the decoder is told about, all set to ee, so a write beyond the
        // given range shows up.
        Bytes out(r.room + 2, 0xee);
        try {
            const std::size_t n = svcrypto::base64Decode(std::span<const char>(r.text.data(), r.text.size()),
                                                         std::span<std::uint8_t>(out.data(), r.room));
            ASSERT_NE(r.bytes, nullptr) << r.name << ": decoded " << toHex({out.data(), n});
            EXPECT_EQ(toHex({out.data(), n}), r.bytes) << r.name;
            // Covers the unused part of the range as well as the two extra bytes.
            for (std::size_t i = n; i < out.size(); ++i)
                EXPECT_EQ(out[i], 0xee) << r.name << ": wrote past the result";
        } catch (const svcrypto::CryptoException& e) {
            ASSERT_NE(r.error, nullptr) << r.name << ": " << e.what();
            EXPECT_EQ(messageOf(e), r.error) << r.name;
            // Layout and room must both be checked before the first byte is written.
            EXPECT_EQ(out, Bytes(r.room + 2, 0xee)) << r.name << ": wrote before failing";
        }
    }
}

TEST(Xor, CombinesEqualRangesInPlaceOrApart)
{
    // 37 is no multiple of 8 or 16, so code that works in blocks also has to handle a tail.
    Bytes a(37), b(37);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 100);
    // Worked out before the in-place call further down overwrites a.
    Bytes expect(37);
    for (std::size_t i = 0; i < 37; ++i)
        expect[i] = a[i] ^ b[i];
    Bytes out(37);
    svcrypto::xorBuffers(a, b, out);
    EXPECT_EQ(out, expect);
    svcrypto::xorBuffers(a, b, a); // output on an input
    EXPECT_EQ(a, expect);

    Bytes text = {0x41, 0x42};
    svcrypto::xorWithByte(text, text, 0x20);
    EXPECT_EQ(toHex(text), "6162");
    Bytes none;
    svcrypto::xorBuffers(none, none, none);
}

TEST(Xor, UnequalLengthsAreRefusedBeforeWriting)
{
    // Each call below has one range of 31 bytes against 32: first the output, then the second
    // input, then the output of the single-byte form. The sevens show whether anything was
    // written.
    Bytes a(32, 1), b(32, 2), out(31, 7);
    try {
        svcrypto::xorBuffers(a, b, out);
        FAIL() << "no throw";
    } catch (const svcrypto::CryptoException& e) {
        EXPECT_EQ(messageOf(e), "Incompatible buffer sizes");
    }
    EXPECT_EQ(out, Bytes(31, 7));
    Bytes b31(31), out32(32);
    EXPECT_THROW(svcrypto::xorBuffers(a, b31, out32), svcrypto::CryptoException);
    EXPECT_THROW(svcrypto::xorWithByte(a.data(), 32, out.data(), 31, 0x5c), svcrypto::CryptoException);
    EXPECT_EQ(out, Bytes(31, 7));
}

TEST(ByteOps, CompareIsThreeWayAndConstantTimeEqualMatchesBytes)
{
    // The arrays differ only in the third byte, so length 3 tells them apart, length 2 does not,
    // and length 0 counts as equal.
    const std::uint8_t x[] = {1, 2, 3}, y[] = {1, 2, 4};
    EXPECT_LT(svcrypto::compareBytes(x, y, 3), 0);
    EXPECT_GT(svcrypto::compareBytes(y, x, 3), 0);
    EXPECT_EQ(svcrypto::compareBytes(x, y, 2), 0);
    EXPECT_FALSE(svcrypto::constantTimeEqual(x, y, 3));
    EXPECT_TRUE(svcrypto::constantTimeEqual(x, y, 2));
    EXPECT_TRUE(svcrypto::constantTimeEqual(x, y, 0));

    std::uint8_t secret[5] = {9, 9, 9, 9, 9};
    svcrypto::secureZero(secret, sizeof secret);
    EXPECT_EQ(toHex({secret, 5}), "0000000000");
}

TEST(RandomBytes, FillsTheWholeRangeAndDiffers)
{
    Bytes a(64, 0), b(64, 0);
    svcrypto::randomBytes(a.data(), a.size());
    // The second form takes a begin and an end pointer instead of a length.
    svcrypto::randomBytes(b.data(), b.data() + b.size());
    EXPECT_NE(a, b);
    EXPECT_NE(a, Bytes(64, 0));
    // The last bytes are filled too.
    bool tailSet = false;
    // Three random bytes are all zero once in 2^24 runs; up to eight rounds make a false failure
    // practically impossible.
    for (int round = 0; round < 8 && !tailSet; ++round) {
        Bytes c(17, 0);
        svcrypto::randomBytes(c.data(), c.size());
        tailSet = c[14] || c[15] || c[16];
    }
    EXPECT_TRUE(tailSet);
}

TEST(Exceptions, PlatformFailuresAreCryptoExceptions)
{
    try {
        // The macro adds the throwing file and line to what(), and the handler catches by the base
        // type to show that callers need not know the platform one.
        SVCORE_THROW(svcrypto::PlatformCryptException, "Cannot generate random data");
    } catch (const svcrypto::CryptoException& e) {
        EXPECT_EQ(messageOf(e), "Cannot generate random data");
        EXPECT_NE(std::string(e.what()).find("OpsTest.cpp:"), std::string::npos);
    }
    static_assert(std::is_base_of_v<svcore::Exception, svcrypto::CryptoException>);
    static_assert(std::is_base_of_v<svcrypto::CryptoException, svcrypto::AppleCryptException>);
}

} // namespace
