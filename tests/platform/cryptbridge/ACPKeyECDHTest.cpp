/*
 * Tests P-256 key agreement with published vectors, a result known from small scalars, freshly
 * drawn keys and bad input. Keys pass between the two sides as DER bytes, so most tests also run
 * the export and import code. Each agreement joins one side's private key with the other's public
 * key, and both directions must give the same secret. Failures are told apart by the kind of
 * ACError they leave.
 */
#include "cryptbridge/ACPKeyECDH.h"

#include <gtest/gtest.h>

#include "vectors/RawP256Key.h"
#include "vectors/HexBytes.h"
#include "vectors/WycheproofFile.h"

using namespace PlatformCryptBridge;
using TestVectors::fromHex;
using TestVectors::pkcs8FromScalar;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

TEST(ACPKeyECDHTest, PublishedVectors)
{
    WycheproofFile file("ecdh_secp256r1_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int agreed = 0;
    file.forEachCase([&](const rapidjson::Value&, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        ACError error;
        // The vectors give the private key as a bare scalar, which has to be wrapped as PKCS#8
        // before the class can load it.
        auto self = ACPKeyECDH::initWithSelfPrivateDER(pkcs8FromScalar(WycheproofFile::hex(test, "private")), &error);
        ASSERT_TRUE(self) << error.text();
        auto secret = self->sharedSecret(WycheproofFile::hex(test, "public"), &error);
        // Three outcomes are possible: valid must agree, invalid must be refused, and anything
        // else may be refused but must not give a wrong secret.
        std::string result = WycheproofFile::result(test);
        if (result == "valid") {
            ASSERT_TRUE(secret.has_value()) << error.text();
            EXPECT_EQ(toHex(*secret), WycheproofFile::text(test, "shared"));
            ++agreed;
        } else if (result == "invalid") {
            EXPECT_FALSE(secret.has_value());
            EXPECT_EQ(error.kind(), ACError::Kind::Framework);
        } else if (secret) {
            // Acceptable cases (compressed points, odd but harmless encodings) must still agree correctly.
            EXPECT_EQ(toHex(*secret), WycheproofFile::text(test, "shared"));
        }
    });
    // Counts valid cases only, so a file without them can't pass unnoticed.
    EXPECT_GT(agreed, 50);
}

// With private scalars 2 and 3 and base point G, the result is 2·(3G) = 6G, and the expected value
// is the x coordinate of that point.
TEST(ACPKeyECDHTest, SmallScalarsAgree)
{
    ACError error;
    auto two = ACPKeyECDH::initWithSelfPrivateDER(pkcs8FromScalar({2}), &error);
    auto three = ACPKeyECDH::initWithSelfPrivateDER(pkcs8FromScalar({3}), &error);
    ASSERT_TRUE(two && three) << error.text();
    auto secret = two->sharedSecret(*three->pkcs7ExportPublicDER(&error), &error);
    ASSERT_TRUE(secret.has_value()) << error.text();
    EXPECT_EQ(toHex(*secret), "b011a72a1e0dd92bab3e276b24b293e958928fe1f778838bb872a7b3508b0617");
}

TEST(ACPKeyECDHTest, TwoFreshKeysAgreeOnOneSecret)
{
    ACPKeyECDH a;
    ACPKeyECDH b;
    ACError error;
    auto ab = a.sharedSecret(*b.pkcs7ExportPublicDER(&error), &error);
    auto ba = b.sharedSecret(*a.pkcs7ExportPublicDER(&error), &error);
    ASSERT_TRUE(ab && ba) << error.text();
    // The secret is one x coordinate, and a P-256 field element takes 32 bytes.
    EXPECT_EQ(ab->size(), 32u);
    EXPECT_EQ(toHex(*ab), toHex(*ba));
}

TEST(ACPKeyECDHTest, FreshKeysAgreeAsTheKeysTheyExport)
{
    // A drawn key may be held negated; whichever side it takes, it must agree as its exported key does.
    ACPKeyECDH peer;
    ACError error;
    const ACData peerPublic = *peer.pkcs7ExportPublicDER(&error);
    // One draw would show only one of the two forms. If both are equally likely, twelve draws all
    // take the same one in just 1 of 2048 runs.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ACPKeyECDH fresh;
        auto exported = ACPKeyECDH::initWithSelfPrivateDER(*fresh.pkcs8ExportPrivateDER(&error), &error);
        ASSERT_TRUE(exported) << error.text();
        const auto expected = exported->sharedSecret(peerPublic, &error);
        ASSERT_TRUE(expected) << error.text();
        // The same secret is reached in three ways: by the fresh key itself, by the peer from the
        // exported public bytes, and by the peer from the key object without the DER step.
        EXPECT_EQ(toHex(*fresh.sharedSecret(peerPublic, &error)), toHex(*expected));
        EXPECT_EQ(toHex(*peer.sharedSecret(*fresh.pkcs7ExportPublicDER(&error), &error)), toHex(*expected));
        EXPECT_EQ(toHex(*peer.sharedSecret(fresh, &error)), toHex(*expected));
    }
}

TEST(ACPKeyECDHTest, Failures)
{
    ACPKeyECDH peer;
    ACError error;
    auto peerDER = *peer.pkcs7ExportPublicDER(&error);
    // This key has no private half, so the class refuses with its own message, unlike the
    // Framework errors for unreadable public keys below.
    auto publicOnly = ACPKeyECDH::initWithSelfPublicDER(peerDER, &error);
    ASSERT_TRUE(publicOnly);
    ACError missing;
    EXPECT_FALSE(publicOnly->sharedSecret(peerDER, &missing).has_value());
    EXPECT_EQ(missing.kind(), ACError::Kind::Message);
    EXPECT_EQ(missing.text(), "Missing Private Key");

    ACPKeyECDH self;
    auto broken = peerDER;
    // In the usual DER form of an uncompressed P-256 public key, byte 40 lies in the x coordinate
    // (bytes 27 to 58). The structure still parses, but the point is no longer on the curve.
    broken[40] ^= 0x55;
    // The inputs fail at different depths: no bytes at all, an empty DER sequence, and a
    // well-formed key with a bad point.
    for (const auto& bytes : {std::vector<std::uint8_t>{}, fromHex("3000"), std::vector<std::uint8_t>(broken.begin(), broken.end())}) {
        ACError failure;
        EXPECT_FALSE(self.sharedSecret(bytes, &failure).has_value());
        EXPECT_EQ(failure.kind(), ACError::Kind::Framework);
    }
}

} // namespace
