/*
 * Tests AES-GCM sealing and opening, first against published vectors and then with one fixed key,
 * nonce and additional data. The usual path is to seal a message, change one input or size, and
 * check that opening is refused with the expected error. Results come back either as an optional
 * value or in a buffer of the caller, and the reason for a failure in an ACError. Because the same
 * inputs give the same ciphertext and tag, results can be compared byte for byte.
 */
#include "cryptbridge/ACAESGCM.h"

#include <gtest/gtest.h>

#include "vectors/HexBytes.h"
#include "vectors/WycheproofFile.h"

using namespace PlatformCryptBridge;
using TestVectors::fromHex;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

// 32 bytes, the longest AES key; tests that need a shorter one take its first bytes. The fixed tag
// in the empty plaintext test depends on this key, the nonce and the additional data, so changing
// any of them breaks it.
const std::vector<std::uint8_t> Key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const std::vector<std::uint8_t> Nonce = fromHex("000102030405060708090a0b");
const std::vector<std::uint8_t> Aad(32, 0x11);

TEST(ACAESGCMTest, PublishedVectorsSealAndOpen)
{
    WycheproofFile file("aes_gcm_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        auto key = WycheproofFile::hex(test, "key");
        auto iv = WycheproofFile::hex(test, "iv");
        auto aad = WycheproofFile::hex(test, "aad");
        auto msg = WycheproofFile::hex(test, "msg");
        auto ct = WycheproofFile::hex(test, "ct");
        auto tag = WycheproofFile::hex(test, "tag");
        SCOPED_TRACE(WycheproofFile::label(test));
        ACAESGCM gcm(key);
        ACError error;
        // Opening comes first because every case needs it, whichever branch is taken below.
        auto opened = gcm.decrypt(ct, iv, aad, tag, &error);
        // The file counts in bits, the class in bytes: 96 bits are the 12-byte nonce, 128 bits the
        // 16-byte tag.
        bool supported = group["ivSize"].GetInt() == 96 && group["tagSize"].GetInt() == 128;
        if (!supported) {
            // Only 12-byte nonces and full tags are spoken; everything else is refused either way.
            EXPECT_FALSE(opened.has_value());
            EXPECT_EQ(error.kind(), ACError::Kind::Framework);
            EXPECT_FALSE(gcm.encrypt(msg, iv, aad, &error).has_value());
            // Leaves the lambda for this case only; the case is not counted in checked.
            return;
        }
        ++checked;
        if (WycheproofFile::result(test) == "valid") {
            ASSERT_TRUE(opened.has_value()) << error.text();
            EXPECT_EQ(toHex(*opened), toHex(msg));
            // Sealing is compared for valid cases only, since the tag or ciphertext of an invalid
            // one is not what sealing would produce.
            auto sealed = gcm.encrypt(msg, iv, aad, &error);
            ASSERT_TRUE(sealed.has_value()) << error.text();
            EXPECT_EQ(toHex(sealed->data()), toHex(ct));
            EXPECT_EQ(toHex(sealed->tag()), toHex(tag));
        } else {
            EXPECT_FALSE(opened.has_value());
        }
    });
    // Without this the test would pass even if no case in the file had supported sizes.
    EXPECT_GT(checked, 100);
}

// With nothing to encrypt, the tag still covers the additional data, so it must have its full
// length and must open to an empty value, not to a failure.
TEST(ACAESGCMTest, EmptyPlaintextGivesEmptyDataAndFullTag)
{
    ACAESGCM gcm(Key);
    ACError error;
    auto sealed = gcm.encrypt({}, Nonce, Aad, &error);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_TRUE(sealed->data().empty());
    EXPECT_EQ(toHex(sealed->tag()), "b1398691a949bafefb446571ca92147d");
    auto opened = gcm.decrypt({}, Nonce, Aad, sealed->tag(), &error);
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(opened->empty());
}

TEST(ACAESGCMTest, TamperingFailsAuthentication)
{
    ACAESGCM gcm(Key);
    auto plaintext = TestVectors::bytesOf("hello, units");
    ACError error;
    auto sealed = gcm.encrypt(plaintext, Nonce, Aad, &error);
    ASSERT_TRUE(sealed.has_value());

    // Each number is the index of the byte to change, and -1 leaves that input as it is.
    struct Case {
        const char* name;
        int flipData, flipTag, flipAad, flipNonce;
    };
    // Index 0 and 15 are the ends of the 16-byte tag, so a comparison that stops short is noticed;
    // 11 is the last nonce byte. Index 3 lies within the 12 bytes of ciphertext.
    for (Case c : {Case{"tag bit", -1, 0, -1, -1}, Case{"last tag bit", -1, 15, -1, -1},
                   Case{"ciphertext", 3, -1, -1, -1}, Case{"additional data", -1, -1, 0, -1},
                   Case{"nonce", -1, -1, -1, 11}}) {
        SCOPED_TRACE(c.name);
        // Fresh copies in each round keep one case's change out of the next and leave sealed
        // intact for the checks after the loop.
        ACData data = sealed->data();
        ACData tag = sealed->tag();
        auto aad = Aad;
        auto nonce = Nonce;
        if (c.flipData >= 0) data[c.flipData] ^= 1;
        if (c.flipTag >= 0) tag[c.flipTag] ^= 0x80;
        if (c.flipAad >= 0) aad[c.flipAad] ^= 1;
        if (c.flipNonce >= 0) nonce[c.flipNonce] ^= 1;
        ACError failure;
        EXPECT_FALSE(gcm.decrypt(data, nonce, aad, tag, &failure).has_value());
        EXPECT_EQ(failure.kind(), ACError::Kind::Framework);
        EXPECT_EQ(failure.text(), "AES-GCM authentication failure");
    }
    // The object's one context carries nothing of a failed open into the next message.
    auto opened = gcm.decrypt(sealed->data(), Nonce, Aad, sealed->tag(), &error);
    ASSERT_TRUE(opened.has_value()) << error.text();
    EXPECT_EQ(*opened, ACData(plaintext.begin(), plaintext.end()));
    auto again = gcm.encrypt(plaintext, Nonce, Aad, &error);
    ASSERT_TRUE(again.has_value());
    // The repeated nonce is deliberate: the same key, nonce, data and plaintext must give the same
    // tag, which shows that the context was fully reset.
    EXPECT_EQ(toHex(again->tag()), toHex(sealed->tag()));
}

// Decryption can write plaintext before the tag is checked, so a failed open must not leave it
// behind. The 100 bytes make six full blocks and a rest of 4, so the partial block is covered as
// well.
TEST(ACAESGCMTest, FailedOpenWipesWhatItWrote)
{
    ACAESGCM gcm(Key);
    std::vector<std::uint8_t> plaintext(100, 0x42);
    ACError error;
    auto sealed = gcm.encrypt(plaintext, Nonce, Aad, &error);
    ASSERT_TRUE(sealed.has_value());
    ACData tag = sealed->tag();
    tag[0] ^= 1;
    // The fill differs from both zero and the plaintext byte 0x42, so an untouched buffer can't
    // pass for a wiped one.
    std::vector<std::uint8_t> out(plaintext.size(), 0xee);
    EXPECT_FALSE(gcm.decryptInto(sealed->data(), Nonce, Aad, tag, out, &error));
    EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 0));
}

// Input and output are the same buffer. That works because GCM ciphertext is as long as its
// plaintext and the tag is kept apart; no step may read input bytes it has already overwritten.
TEST(ACAESGCMTest, InPlaceSealAndOpen)
{
    ACAESGCM gcm(Key);
    auto plaintext = TestVectors::bytesOf("in place");
    auto buffer = plaintext;
    std::uint8_t tag[16];
    ACError error;
    ASSERT_TRUE(gcm.encryptInto(buffer, Nonce, Aad, buffer, tag, &error));
    EXPECT_NE(buffer, plaintext);
    ASSERT_TRUE(gcm.decryptInto(buffer, Nonce, Aad, tag, buffer, &error));
    EXPECT_EQ(buffer, plaintext);
}

TEST(ACAESGCMTest, RefusesUnsupportedSizes)
{
    auto plaintext = TestVectors::bytesOf("x");
    ACError error;
    auto sealed = ACAESGCM(Key).encrypt(plaintext, Nonce, Aad, &error);
    ASSERT_TRUE(sealed.has_value());
    std::span<const std::uint8_t> tag = sealed->tag();

    struct Case {
        const char* name;
        std::size_t keySize, nonceSize, tagSize;
        const char* text;
    };
    // Each row has one wrong size and the others right, so the expected text shows which check
    // refused it.
    for (Case c : {Case{"20-byte key", 20, 12, 16, "Invalid AES key size"},
                   Case{"empty key", 0, 12, 16, "Invalid AES key size"},
                   Case{"8-byte nonce", 32, 8, 16, "Invalid GCM nonce size"},
                   Case{"16-byte nonce", 32, 16, 16, "Invalid GCM nonce size"},
                   Case{"truncated tag", 32, 12, 12, "Invalid GCM tag size"},
                   Case{"one-byte tag", 32, 12, 1, "Invalid GCM tag size"}}) {
        SCOPED_TRACE(c.name);
        // The minimum keeps the iterator inside Key, and the resize would pad a longer size with
        // zeros. For 20 the result is the first 20 bytes, for 0 an empty key.
        std::vector<std::uint8_t> key(Key.begin(), Key.begin() + std::min(c.keySize, Key.size()));
        key.resize(c.keySize);
        // For 8 bytes the nonce is cut short; for 16 it is the 12 bytes of Nonce and then four
        // zeros.
        std::vector<std::uint8_t> nonce(c.nonceSize, 0);
        std::copy_n(Nonce.begin(), std::min(c.nonceSize, Nonce.size()), nonce.begin());
        // The constructor has no way to report a bad key size here, so it shows only when decrypt
        // is called.
        ACAESGCM gcm(key);
        ACError failure;
        EXPECT_FALSE(gcm.decrypt(sealed->data(), nonce, Aad, tag.first(c.tagSize), &failure).has_value());
        EXPECT_EQ(failure.text(), c.text);
    }
    ACError failure;
    // The loop covers opening only; this checks that sealing refuses a wrong nonce size too.
    EXPECT_FALSE(ACAESGCM(Key).encrypt(plaintext, std::vector<std::uint8_t>(8), Aad, &failure).has_value());
    EXPECT_EQ(failure.text(), "Invalid GCM nonce size");
}

// 16, 24 and 32 bytes select AES-128, AES-192 and AES-256. The keys share their first bytes, so
// code that used just the first 16 would give equal tags and fail.
TEST(ACAESGCMTest, KeySizeSelectsTheCipher)
{
    auto plaintext = TestVectors::bytesOf("same text");
    std::vector<std::string> tags;
    for (std::size_t size : {16, 24, 32}) {
        ACAESGCM gcm(std::span<const std::uint8_t>(Key).first(size));
        ACError error;
        auto sealed = gcm.encrypt(plaintext, Nonce, {}, &error);
        ASSERT_TRUE(sealed.has_value()) << size;
        tags.push_back(toHex(sealed->tag()));
    }
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_NE(tags[1], tags[2]);
}

} // namespace
