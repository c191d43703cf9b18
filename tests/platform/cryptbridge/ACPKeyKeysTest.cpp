#include "cryptbridge/ACPKeyECDH.h"
#include "cryptbridge/ACPKeyECDSA.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "vectors/RawP256Key.h"

#include "vectors/HexBytes.h"

using namespace PlatformCryptBridge;
using TestVectors::fromHex;
using TestVectors::toHex;

namespace {

const char* const Pkcs8Prefix = "308187020100301306072a8648ce3d020106082a8648ce3d030107";
const char* const SpkiPrefix = "3059301306072a8648ce3d020106082a8648ce3d03010703420004";

// A P-384 public key and a P-256 point moved off the curve.
const char* const P384Spki =
    "3076301006072a8648ce3d020106052b8104002203620004"
    "aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7"
    "3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f";
const char* const ValidSpki = "3059301306072a8648ce3d020106082a8648ce3d0301070342000462d5bd3372af75fe85a040715d0f502428e"
                              "07046868b0bfdfa61d731afe44f26ac333a93a9e70a81cd5a95b5bf8d13990eb741c8c38872b4a07d275a01"
                              "4e30cf";

template <typename Key>
void exportsFullForms()
{
    Key key;
    ACError error;
    auto privateDER = key.pkcs8ExportPrivateDER(&error);
    auto publicDER = key.pkcs7ExportPublicDER(&error);
    ASSERT_TRUE(privateDER && publicDER) << error.text();
    EXPECT_EQ(privateDER->size(), 138u);
    EXPECT_EQ(toHex(*privateDER).rfind(Pkcs8Prefix, 0), 0u);
    EXPECT_EQ(publicDER->size(), 91u);
    EXPECT_EQ(toHex(*publicDER).rfind(SpkiPrefix, 0), 0u);
    EXPECT_TRUE(key.hasPrivateKey());
    EXPECT_FALSE(key.hasPublicKey());

    // A fresh key's point is the one of its pair whose y is the smaller root.
    BIGNUM* p = BN_bin2bn(fromHex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff").data(), 32, nullptr);
    BIGNUM* y = BN_bin2bn(publicDER->data() + 59, 32, nullptr);
    BIGNUM* other = BN_new();
    ASSERT_EQ(BN_sub(other, p, y), 1);
    EXPECT_LE(BN_cmp(y, other), 0);
    BN_free(p);
    BN_free(y);
    BN_free(other);

    // Private import keeps the key and yields the same public key as a public import of the export.
    auto fromPrivate = Key::initWithSelfPrivateDER(*privateDER, &error);
    auto fromPublic = Key::initWithSelfPublicDER(*publicDER, &error);
    ASSERT_TRUE(fromPrivate && fromPublic) << error.text();
    EXPECT_TRUE(fromPrivate->hasPrivateKey());
    EXPECT_FALSE(fromPrivate->hasPublicKey());
    EXPECT_FALSE(fromPublic->hasPrivateKey());
    EXPECT_TRUE(fromPublic->hasPublicKey());
    EXPECT_EQ(toHex(*fromPrivate->pkcs8ExportPrivateDER(&error)), toHex(*privateDER));
    EXPECT_EQ(toHex(*fromPrivate->pkcs7ExportPublicDER(&error)), toHex(*publicDER));
    EXPECT_EQ(toHex(*fromPublic->pkcs7ExportPublicDER(&error)), toHex(*publicDER));

    // PEM round trips to the same keys.
    auto privatePEM = key.pkcs8ExportPrivatePEM(&error);
    auto publicPEM = key.pkcs7ExportPublicPEM(&error);
    ASSERT_TRUE(privatePEM && publicPEM);
    EXPECT_EQ(privatePEM->rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_EQ(publicPEM->rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    auto pemPrivate = Key::initWithSelfPrivatePEM(*privatePEM, &error);
    auto pemPublic = Key::initWithSelfPublicPEM(*publicPEM, &error);
    ASSERT_TRUE(pemPrivate && pemPublic) << error.text();
    EXPECT_EQ(toHex(*pemPrivate->pkcs8ExportPrivateDER(&error)), toHex(*privateDER));
    EXPECT_EQ(toHex(*pemPublic->pkcs7ExportPublicDER(&error)), toHex(*publicDER));

    // A public key alone has no private key to give.
    ACError missing;
    EXPECT_FALSE(fromPublic->pkcs8ExportPrivateDER(&missing).has_value());
    EXPECT_EQ(missing.kind(), ACError::Kind::Message);
    EXPECT_EQ(missing.text(), "Missing Private Key");
    ACError missingPem;
    EXPECT_FALSE(fromPublic->pkcs8ExportPrivatePEM(&missingPem).has_value());
    EXPECT_EQ(missingPem.text(), "Missing Private Key");
}

TEST(ACPKeyKeysTest, AgreementKeyExportsAndImportsEveryForm)
{
    // Half of all drawn agreement keys are taken negated; a few keys cover both.
    for (int i = 0; i < 12; ++i)
        exportsFullForms<ACPKeyECDH>();
}

TEST(ACPKeyKeysTest, SigningKeyExportsAndImportsEveryForm)
{
    exportsFullForms<ACPKeyECDSA>();
}

TEST(ACPKeyKeysTest, TwoFreshKeysDiffer)
{
    ACError error;
    EXPECT_NE(toHex(*ACPKeyECDH().pkcs8ExportPrivateDER(&error)), toHex(*ACPKeyECDH().pkcs8ExportPrivateDER(&error)));
}

TEST(ACPKeyKeysTest, MalformedImportsAreFrameworkErrors)
{
    ACError error;
    auto good = fromHex(ValidSpki);
    ASSERT_TRUE(ACPKeyECDH::initWithSelfPublicDER(good, &error)) << error.text();

    auto offCurve = good;
    offCurve.back() ^= 1;
    auto trailing = good;
    trailing.push_back(0);
    auto truncated = good;
    truncated.pop_back();
    ACData exported = *ACPKeyECDSA().pkcs8ExportPrivateDER(&error);
    std::vector<std::uint8_t> privateDER(exported.begin(), exported.end());
    auto badScalar = privateDER;
    std::fill(badScalar.begin() + 36, badScalar.begin() + 68, 0xff);
    // The usual layout with the point of another key.
    auto otherPoint = privateDER;
    ACData other = *ACPKeyECDSA().pkcs7ExportPublicDER(&error);
    std::copy(other.end() - 64, other.end(), otherPoint.end() - 64);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool isPrivate;
    };
    for (const Case& c : {Case{"empty", {}, false}, Case{"garbage", fromHex("3003020101"), false},
                          Case{"truncated", truncated, false}, Case{"trailing byte", trailing, false},
                          Case{"point off the curve", offCurve, false}, Case{"P-384 key", fromHex(P384Spki), false},
                          Case{"public key as private", good, true}, Case{"empty private", {}, true},
                          Case{"scalar out of range", badScalar, true},
                          Case{"point of another key", otherPoint, true},
                          Case{"private key as public", privateDER, false}}) {
        SCOPED_TRACE(c.name);
        ACError failure;
        if (c.isPrivate) {
            EXPECT_FALSE(ACPKeyECDH::initWithSelfPrivateDER(c.bytes, &failure));
        } else {
            EXPECT_FALSE(ACPKeyECDSA::initWithSelfPublicDER(c.bytes, &failure));
        }
        EXPECT_EQ(failure.kind(), ACError::Kind::Framework);
        EXPECT_FALSE(failure.text().empty());
    }

    ACError pem;
    EXPECT_FALSE(ACPKeyECDH::initWithSelfPublicPEM("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", &pem));
    EXPECT_EQ(pem.kind(), ACError::Kind::Framework);
    EXPECT_FALSE(ACPKeyECDH::initWithSelfPrivatePEM("not a key", &pem));
}

// Keys are read and written in their usual DER forms directly, and their PEM is the PEM of that DER; what is written
// must be exactly what libcrypto's own encoders write for the key, whatever way the key came (fresh, and so perhaps
// negated, a bare scalar, a scalar with leading zero bytes).
TEST(ACPKeyKeysTest, ExportsAreLibcryptosEncodings)
{
    auto reencodedPrivate = [](const ACData& der) {
        const unsigned char* in = der.data();
        EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(der.size()));
        PKCS8_PRIV_KEY_INFO* p8 = key ? EVP_PKEY2PKCS8(key) : nullptr;
        unsigned char* out = nullptr;
        const int length = p8 ? i2d_PKCS8_PRIV_KEY_INFO(p8, &out) : -1;
        std::string hex = length > 0 ? toHex(std::vector<std::uint8_t>(out, out + length)) : "<refused>";
        OPENSSL_free(out);
        PKCS8_PRIV_KEY_INFO_free(p8);
        EVP_PKEY_free(key);
        return hex;
    };
    auto reencodedPublic = [](const ACData& der) {
        const unsigned char* in = der.data();
        EVP_PKEY* key = d2i_PUBKEY(nullptr, &in, static_cast<long>(der.size()));
        unsigned char* out = nullptr;
        const int length = key ? i2d_PUBKEY(key, &out) : -1;
        std::string hex = length > 0 ? toHex(std::vector<std::uint8_t>(out, out + length)) : "<refused>";
        OPENSSL_free(out);
        EVP_PKEY_free(key);
        return hex;
    };
    // libcrypto's PEM of the key read back from the DER.
    auto libcryptosPEM = [](const ACData& der, bool isPrivate) {
        const unsigned char* in = der.data();
        EVP_PKEY* key = isPrivate ? d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(der.size()))
                                  : d2i_PUBKEY(nullptr, &in, static_cast<long>(der.size()));
        BIO* bio = BIO_new(BIO_s_mem());
        const bool written = key != nullptr
                             && (isPrivate ? PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                                           : PEM_write_bio_PUBKEY(bio, key))
                                    == 1;
        char* text = nullptr;
        const long length = BIO_get_mem_data(bio, &text);
        std::string pem = written ? std::string(text, static_cast<std::size_t>(length)) : "<refused>";
        BIO_free(bio);
        EVP_PKEY_free(key);
        return pem;
    };
    ACError error;
    std::vector<std::unique_ptr<ACPKeyECDH>> keys;
    for (int i = 0; i < 8; ++i)
        keys.push_back(std::make_unique<ACPKeyECDH>());
    keys.push_back(ACPKeyECDH::initWithSelfPrivateDER(TestVectors::pkcs8FromScalar({2}), &error));
    keys.push_back(ACPKeyECDH::initWithSelfPrivateDER(
        TestVectors::pkcs8FromScalar(fromHex("0000000000000000000000000000000000000000000000000000000000c0ffee")),
        &error));
    for (const auto& key : keys) {
        ASSERT_TRUE(key) << error.text();
        const ACData privateDER = *key->pkcs8ExportPrivateDER(&error);
        const ACData publicDER = *key->pkcs7ExportPublicDER(&error);
        EXPECT_EQ(toHex(privateDER), reencodedPrivate(privateDER));
        EXPECT_EQ(toHex(publicDER), reencodedPublic(publicDER));
        const auto privatePEM = key->pkcs8ExportPrivatePEM(&error);
        const auto publicPEM = key->pkcs7ExportPublicPEM(&error);
        ASSERT_TRUE(privatePEM && publicPEM) << error.text();
        EXPECT_EQ(std::string(privatePEM->begin(), privatePEM->end()), libcryptosPEM(privateDER, true));
        EXPECT_EQ(*publicPEM, libcryptosPEM(publicDER, false));
        // The usual form reads back to the same key.
        auto again = ACPKeyECDH::initWithSelfPrivateDER(privateDER, &error);
        ASSERT_TRUE(again) << error.text();
        EXPECT_EQ(toHex(*again->pkcs8ExportPrivateDER(&error)), toHex(privateDER));
        EXPECT_EQ(toHex(*again->pkcs7ExportPublicDER(&error)), toHex(publicDER));
    }
}

TEST(ACPKeyKeysTest, CompressedPublicKeyExportsUncompressed)
{
    ACError error;
    auto full = fromHex(ValidSpki);
    // 02 or 03 by the parity of y, then x.
    std::vector<std::uint8_t> compressed = fromHex("3039301306072a8648ce3d020106082a8648ce3d030107032200");
    compressed.push_back(static_cast<std::uint8_t>(0x02 | (full.back() & 1)));
    compressed.insert(compressed.end(), full.begin() + 27, full.begin() + 59);
    auto key = ACPKeyECDH::initWithSelfPublicDER(compressed, &error);
    ASSERT_TRUE(key) << error.text();
    EXPECT_EQ(toHex(*key->pkcs7ExportPublicDER(&error)), toHex(full));
}

// The hybrid form (06 or 07 by the parity of y, then x and y) is as long as the uncompressed one and shares its
// prefix; it too must export uncompressed.
TEST(ACPKeyKeysTest, HybridPublicKeyExportsUncompressed)
{
    ACError error;
    const auto full = fromHex(ValidSpki);
    auto hybrid = full;
    hybrid[26] = static_cast<std::uint8_t>(0x06 | (full.back() & 1));
    auto key = ACPKeyECDH::initWithSelfPublicDER(hybrid, &error);
    ASSERT_TRUE(key) << error.text();
    EXPECT_EQ(toHex(*key->pkcs7ExportPublicDER(&error)), toHex(full));
    auto pem = key->pkcs7ExportPublicPEM(&error);
    ASSERT_TRUE(pem) << error.text();
    auto fromPem = ACPKeyECDH::initWithSelfPublicPEM(*pem, &error);
    ASSERT_TRUE(fromPem) << error.text();
    EXPECT_EQ(toHex(*fromPem->pkcs7ExportPublicDER(&error)), toHex(full));
}

} // namespace
