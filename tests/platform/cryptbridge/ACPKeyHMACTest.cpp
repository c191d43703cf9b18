#include "cryptbridge/ACPKeyHKDF.h"
#include "cryptbridge/ACPKeyHMAC.h"

#include <gtest/gtest.h>

#include "vectors/HexBytes.h"
#include "vectors/WycheproofFile.h"

using namespace PlatformCryptBridge;
using TestVectors::bytesOf;
using TestVectors::fromHex;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

TEST(ACPKeyHMACTest, PublishedVectors)
{
    WycheproofFile file("hmac_sha256_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        auto key = WycheproofFile::hex(test, "key");
        auto msg = WycheproofFile::hex(test, "msg");
        auto expected = WycheproofFile::hex(test, "tag");
        ASSERT_EQ(expected.size() * 8, static_cast<std::size_t>(group["tagSize"].GetInt()));

        ACPKeyHMAC hmac(key);
        hmac.updateMAC(msg);
        ACData tag = hmac.finalizeMAC();
        ASSERT_EQ(tag.size(), 32u);
        ACData step = ACPKeyHKDF(key).step(msg);
        EXPECT_EQ(toHex(step), toHex(tag));
        // Truncated-tag groups compare the leading bytes, as a verifier of such tags would.
        bool same = std::equal(expected.begin(), expected.end(), tag.begin());
        EXPECT_EQ(same, WycheproofFile::result(test) == "valid") << toHex(tag);
    });
}

TEST(ACPKeyHMACTest, KnownTagAndEmptyKey)
{
    ACPKeyHMAC hmac(bytesOf("key"));
    hmac.updateMAC(bytesOf("The quick brown fox jumps over the lazy dog"));
    EXPECT_EQ(toHex(hmac.finalizeMAC()), "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");

    ACPKeyHMAC empty(std::span<const std::uint8_t>{});
    EXPECT_EQ(toHex(empty.finalizeMAC()), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_EQ(toHex(ACPKeyHKDF(std::span<const std::uint8_t>{}).step({})), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(ACPKeyHMACTest, FinalizeLeavesTheStateRunning)
{
    auto key = fromHex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b");
    auto a = bytesOf("first part, ");
    auto b = bytesOf("second part");
    auto ab = bytesOf("first part, second part");

    ACPKeyHMAC split(key);
    split.updateMAC(a);
    ACData early = split.finalizeMAC();
    EXPECT_EQ(toHex(split.finalizeMAC()), toHex(early));
    split.updateMAC(b);

    ACPKeyHMAC whole(key);
    whole.updateMAC(ab);
    EXPECT_EQ(toHex(split.finalizeMAC()), toHex(whole.finalizeMAC()));
    EXPECT_EQ(toHex(ACPKeyHKDF(key).step(a)), toHex(early));
}

TEST(ACPKeyHMACTest, StepsDoNotAccumulate)
{
    ACPKeyHKDF hkdf(fromHex("000102030405060708090a0b0c0d0e0f"));
    auto data = bytesOf("block");
    ACData first = hkdf.step(data);
    hkdf.step(bytesOf("something else"));
    EXPECT_EQ(toHex(hkdf.step(data)), toHex(first));
}

} // namespace
