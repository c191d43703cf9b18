#include "cryptbridge/ACPKeyECDH.h"
#include "cryptbridge/ACPKeyECDSA.h"

#include <gtest/gtest.h>

#include "vectors/HexBytes.h"
#include "vectors/WycheproofFile.h"

using namespace PlatformCryptBridge;
using TestVectors::bytesOf;
using TestVectors::fromHex;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

TEST(ACPKeyECDSATest, PublishedVectors)
{
    WycheproofFile file("ecdsa_secp256r1_sha256_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int verified = 0;
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        ACError error;
        auto key = ACPKeyECDSA::initWithSelfPublicDER(WycheproofFile::hex(group, "publicKeyDer"), &error);
        ASSERT_TRUE(key) << error.text();
        ACError failure;
        bool ok = key->verify(WycheproofFile::hex(test, "msg"), WycheproofFile::hex(test, "sig"), &failure);
        std::string result = WycheproofFile::result(test);
        if (result == "valid") {
            EXPECT_TRUE(ok) << failure.text();
            ++verified;
        } else if (result == "invalid") {
            EXPECT_FALSE(ok);
        }
        if (!ok) {
            EXPECT_FALSE(failure.text().empty());
        }
    });
    EXPECT_GT(verified, 50);
}

// An agreement key may be held negated; its exports must still be one key pair, so the private export signs what
// the public export verifies.
TEST(ACPKeyECDSATest, AnAgreementKeysExportsSignAndVerifyAsOnePair)
{
    const auto data = bytesOf("status of unit 1234");
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ACPKeyECDH agreement;
        ACError error;
        auto signer = ACPKeyECDSA::initWithSelfPrivateDER(*agreement.pkcs8ExportPrivateDER(&error), &error);
        auto verifier = ACPKeyECDSA::initWithSelfPublicDER(*agreement.pkcs7ExportPublicDER(&error), &error);
        ASSERT_TRUE(signer && verifier) << error.text();
        auto signature = signer->sign(data, &error);
        ASSERT_TRUE(signature.has_value()) << error.text();
        EXPECT_TRUE(verifier->verify(data, *signature, &error)) << error.text();
    }
}

TEST(ACPKeyECDSATest, SignaturesVerifyThroughTheExportedPublicKey)
{
    ACPKeyECDSA signer;
    auto data = bytesOf("status of unit 1234");
    ACError error;
    auto signature = signer.sign(data, &error);
    ASSERT_TRUE(signature.has_value()) << error.text();
    EXPECT_GE(signature->size(), 8u);
    EXPECT_LE(signature->size(), 72u);
    EXPECT_EQ((*signature)[0], 0x30);

    auto verifier = ACPKeyECDSA::initWithSelfPublicDER(*signer.pkcs7ExportPublicDER(&error), &error);
    ASSERT_TRUE(verifier);
    EXPECT_TRUE(verifier->verify(data, *signature, &error));
    EXPECT_TRUE(signer.verify(data, *signature, &error));

    // An empty message signs too.
    auto empty = signer.sign({}, &error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(verifier->verify({}, *empty, &error));
}

TEST(ACPKeyECDSATest, Failures)
{
    ACPKeyECDSA signer;
    ACError error;
    auto data = bytesOf("one");
    auto signature = *signer.sign(data, &error);
    auto verifier = ACPKeyECDSA::initWithSelfPublicDER(*signer.pkcs7ExportPublicDER(&error), &error);
    ASSERT_TRUE(verifier);

    ACError missing;
    EXPECT_FALSE(verifier->sign(data, &missing).has_value());
    EXPECT_EQ(missing.kind(), ACError::Kind::Message);
    EXPECT_EQ(missing.text(), "Missing Private Key");

    ACError invalid;
    EXPECT_FALSE(verifier->verify(bytesOf("two"), signature, &invalid));
    EXPECT_EQ(invalid.kind(), ACError::Kind::Message);
    EXPECT_EQ(invalid.text(), "Invalid Signature");

    // Bytes that are not a DER signature: garbage, a raw r||s, trailing data, a long-form length.
    auto trailing = signature;
    trailing.push_back(0);
    std::vector<std::uint8_t> longForm = {0x30, 0x81, static_cast<std::uint8_t>(signature.size() - 2)};
    longForm.insert(longForm.end(), signature.begin() + 2, signature.end());
    for (const auto& bytes : {std::vector<std::uint8_t>{}, bytesOf("not DER"), std::vector<std::uint8_t>(64, 1),
                              std::vector<std::uint8_t>(trailing.begin(), trailing.end()), longForm}) {
        ACError failure;
        EXPECT_FALSE(verifier->verify(data, bytes, &failure));
        EXPECT_EQ(failure.kind(), ACError::Kind::Framework);
    }
}

} // namespace
