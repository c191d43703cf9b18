/*
 * Checks the keyed operations of svcrypto on SHA-256 and P-256: key derivation, message tags,
 * signatures, key import and export, and the ECDH agreement that ends in a derived key. Expected
 * values come from fixed hex, from referenceHkdf() built on libcrypto's HMAC, and from published
 * vector files read case by case. thrown() turns a call into its error message, or an empty string
 * when nothing was thrown, so success and failure are compared as text. Agreement inputs come from
 * material() for given keys and from fresh() for a new pair. The vector tests count their cases,
 * so a file that yields too few fails instead of passing on nothing.
 */
#include "svcrypto/svcrypto_HMACKey.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/x509.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "vectors/HexBytes.h"
#include "vectors/RawP256Key.h"
#include "vectors/NistRspFile.h"
#include "vectors/WycheproofFile.h"

using svcrypto::ECDHKeyMaterial;
using svcrypto::MixedBuffer;
using svcrypto::PKey;
using svcrypto::PKeyType;
using TestVectors::bytesOf;
using TestVectors::fromHex;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

using CryptoTest::Bytes;
using CryptoTest::iota;
using CryptoTest::messageOf;
using CryptoTest::thrown;

// The size of the output range is the only way to say how many bytes to derive, so the vector is
// sized before the call.
Bytes hkdf(const Bytes& key, const Bytes& label, const Bytes& context, std::size_t n)
{
    Bytes out(n);
    svcrypto::hkdf(key, label, context, out);
    return out;
}

// The same layout computed with libcrypto's one-shot HMAC, block by block.
Bytes referenceHkdf(const Bytes& key, const Bytes& label, const Bytes& context, std::size_t n)
{
    Bytes out;
    // Blocks are numbered from 1 and made until n bytes are there, then cut: 100 bytes take four
    // blocks, 128 bytes, of which 28 are dropped. With n = 0 no block is made.
    for (std::uint32_t i = 1; out.size() < n; ++i) {
        // The counter goes in first, lowest byte first, so block 1 starts with 01 00 00 00.
        Bytes fixed = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                       static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 24)};
        fixed.insert(fixed.end(), label.begin(), label.end());
        // One zero byte parts label from context. Without it, moving a byte from the end of one to
        // the start of the other would give the same input.
        fixed.push_back(0);
        fixed.insert(fixed.end(), context.begin(), context.end());
        // Four zero bytes close the input whatever length is asked, so a shorter output is a
        // prefix of a longer one; the first two rows of CounterModeLayout share their first 32
        // bytes for that reason. A 32-byte label without context makes 4 + 32 + 1 + 4 = 41 bytes.
        fixed.insert(fixed.end(), 4, 0);
        std::uint8_t block[32];
        unsigned int len = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), fixed.data(), fixed.size(), block, &len);
        out.insert(out.end(), block, block + 32);
    }
    out.resize(n);
    return out;
}

// A plain vector can be compared with == and printed by the test framework.
Bytes bytesOfBuffer(const MixedBuffer<256>& b) { return {b.begin(), b.end()}; }

TEST(HkdfTest, CounterModeLayout)
{
    const Bytes key = iota(32);
    const Bytes label = iota(32, 0x20);
    struct Row {
        const char* name;
        Bytes context;
        std::size_t length;
        const char* expected;
    } rows[] = {
        {"one block over 41 bytes", {}, 32, "d8d908d5a139c1dbe4afa12310628e3ccaafe889f64e995821aa148336ea12e3"},
        {"second block cut to 8", {}, 40,
         "d8d908d5a139c1dbe4afa12310628e3ccaafe889f64e995821aa148336ea12e3f1dccf08dbddfcdd"},
        {"with context", fromHex("01000000"), 32, "55e4be3438d2ea5f5994a9c177aadfb94da7b4a8342b70ee8e2d01f2960881c8"},
        {"nothing asked", {}, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(toHex(hkdf(key, label, r.context, r.length)), r.expected);
        // The reference is held to the same fixed hex, which entitles the later tests to rely on
        // it where no fixed value is at hand.
        EXPECT_EQ(toHex(referenceHkdf(key, label, r.context, r.length)), r.expected);
    }
}

TEST(HkdfTest, LongFixedInputAndLongOutputMatchTheReference)
{
    const Bytes key = iota(32, 9);
    // The fixed input grows to 4 + 250 + 1 + 250 + 4 = 509 bytes, and 100 bytes of output end 4
    // bytes into the fourth block.
    const Bytes label(250, 0x61);
    const Bytes context(250, 0x62);
    EXPECT_EQ(toHex(hkdf(key, label, context, 100)), toHex(referenceHkdf(key, label, context, 100)));
    // With nothing but the counter and the five zero bytes the input is 9 bytes long; 70 bytes of
    // output end 6 bytes into the third block.
    EXPECT_EQ(toHex(hkdf({}, {}, {}, 70)), toHex(referenceHkdf({}, {}, {}, 70)));
}

TEST(HmacSha256Test, KnownTextAndPublishedVectors)
{
    MixedBuffer<32> out;
    svcrypto::hmacSha256(bytesOf("key"), bytesOf("The quick brown fox jumps over the lazy dog"), out);
    EXPECT_EQ(toHex(out.span()), "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");

    WycheproofFile file("hmac_sha256_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        const Bytes tag = WycheproofFile::hex(test, "tag");
        // tagSize is in bits. An ASSERT inside the callback leaves only that callback, so the
        // remaining cases still run, but this one is not counted.
        ASSERT_EQ(tag.size() * 8, static_cast<std::size_t>(group["tagSize"].GetInt()));
        svcrypto::hmacSha256(WycheproofFile::hex(test, "key"), WycheproofFile::hex(test, "msg"), out);
        ASSERT_EQ(out.size(), 32u);
        // A published tag may be shorter than the 32 bytes computed: a tagSize of 128 compares the
        // first 16 only. The size check before it keeps the read inside the output.
        const bool same = svcrypto::constantTimeEqual(out.data(), tag.data(), tag.size());
        EXPECT_EQ(same, WycheproofFile::result(test) == "valid");
        ++checked;
    });
    EXPECT_GT(checked, 100);
}

// One key over several messages: each tag is that message's alone, whatever came before it.
TEST(HmacSha256Test, OneKeyGivesEachMessageItsOwnTag)
{
    const Bytes key = bytesOf("key");
    const svcrypto::HMACKey hmac(key);
    // The empty text follows the long one and the last text is a prefix of the first, so input
    // held over from an earlier message would change a tag.
    for (const char* text : {"The quick brown fox jumps over the lazy dog", "", "a", "The quick brown fox"}) {
        SCOPED_TRACE(text);
        MixedBuffer<32> once, kept;
        svcrypto::hmacSha256(key, bytesOf(text), once);
        hmac.authenticate(bytesOf(text), kept);
        EXPECT_EQ(toHex(kept.span()), toHex(once.span()));
    }
}

TEST(Pbkdf2Test, KnownTextAndPublishedVectors)
{
    Bytes out(32);
    svcrypto::pbkdf2Sha256(bytesOf("password"), bytesOf("saltsalt"), 2048, out);
    EXPECT_EQ(toHex(out), "e20d39de58669d829bc202e3c6614e26a17ebc347290e82644ccaf73b193c86f");
    // Zero iterations are refused with an error rather than taken as one.
    EXPECT_EQ(thrown([&] { svcrypto::pbkdf2Sha256(bytesOf("p"), bytesOf("s"), 0, out); }),
              "Cannot derive key using PBKDF2");

    WycheproofFile file("pbkdf2_hmacsha256_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value&, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        // The derived length is again given by the size of the range, so dkLen has to be applied
        // before the call.
        Bytes dk(static_cast<std::size_t>(test["dkLen"].GetInt()));
        svcrypto::pbkdf2Sha256(WycheproofFile::hex(test, "password"), WycheproofFile::hex(test, "salt"),
                               static_cast<std::uint32_t>(test["iterationCount"].GetInt()), dk);
        EXPECT_EQ(toHex(dk), toHex(WycheproofFile::hex(test, "dk")));
        ++checked;
    });
    EXPECT_GT(checked, 10);
}

TEST(PKeyTest, ExportFormsAndRoundTrips)
{
    for (PKeyType type : {PKeyType::ECDH, PKeyType::ECDSA}) {
        SCOPED_TRACE(static_cast<int>(type));
        PKey key;
        key.generate(type);
        MixedBuffer<256> priv, pub;
        key.exportPrivateDER(priv);
        key.exportPublicDER(pub);
        // Both sizes follow from the headers checked beside them: 30 81 87 announces 135 bytes
        // after 3 header bytes, 138 in all, and 30 59 announces 89 after 2, which makes 91. The
        // two 32-byte coordinates follow the 27-byte public prefix.
        EXPECT_EQ(priv.size(), 138u);
        EXPECT_TRUE(toHex(priv.span()).starts_with("308187020100301306072a8648ce3d020106082a8648ce3d030107"));
        EXPECT_EQ(pub.size(), 91u);
        EXPECT_TRUE(toHex(pub.span()).starts_with("3059301306072a8648ce3d020106082a8648ce3d03010703420004"));

        PKey fromPrivate, fromPublic;
        fromPrivate.fromPrivateDER(priv.span(), type);
        fromPublic.fromPublicDER(pub.span(), type);
        MixedBuffer<256> priv2, pub2, pub3;
        fromPrivate.exportPrivateDER(priv2);
        // A private import must yield the whole pair, so that the public half can be exported from
        // it too.
        fromPrivate.exportPublicDER(pub2);
        fromPublic.exportPublicDER(pub3);
        EXPECT_EQ(bytesOfBuffer(priv2), bytesOfBuffer(priv));
        EXPECT_EQ(bytesOfBuffer(pub2), bytesOfBuffer(pub));
        EXPECT_EQ(bytesOfBuffer(pub3), bytesOfBuffer(pub));
    }
}

TEST(PKeyTest, SignAndVerify)
{
    PKey signer;
    signer.generate(PKeyType::ECDSA);
    MixedBuffer<256> signature, pub;
    signer.sign(bytesOf("status"), signature);
    // Two header bytes and two integers of 2 + 32 bytes make 70. An integer with its top bit set
    // takes one more byte, up to 72, and one that starts with zero bytes takes fewer.
    EXPECT_GE(signature.size(), 68u);
    EXPECT_LE(signature.size(), 72u);
    EXPECT_EQ(signature.data()[0], 0x30) << "DER, not r || s";
    signer.exportPublicDER(pub);

    PKey verifier;
    verifier.fromPublicDER(pub.span(), PKeyType::ECDSA);
    EXPECT_TRUE(verifier.verify(bytesOf("status"), signature.span()));
    EXPECT_TRUE(signer.verify(bytesOf("status"), signature.span()));
    // A mismatch is reported by throwing, not by returning false, and a signature that is no DER
    // at all gives the same start of message as a wrong one.
    EXPECT_TRUE(thrown([&] { verifier.verify(bytesOf("other"), signature.span()); })
                    .starts_with("Cannot verify signature: "));
    EXPECT_TRUE(thrown([&] { verifier.verify(bytesOf("status"), bytesOf("not DER")); })
                    .starts_with("Cannot verify signature: "));

    MixedBuffer<256> kept;
    // Known content that must outlast the failed signing: the verifier holds only a public key,
    // and the output may not be touched on an error.
    kept.assign("kept", 4);
    EXPECT_TRUE(thrown([&] { verifier.sign(bytesOf("status"), kept); }).starts_with("Cannot sign data: "));
    EXPECT_EQ(kept.size(), 4u);
}

TEST(PKeyTest, DocumentedErrors)
{
    PKey ecdh, none, empty, publicOnly;
    ecdh.generate(PKeyType::ECDH);
    MixedBuffer<256> der, out;
    ecdh.exportPrivateDER(der);
    // The same bytes import without complaint under type None and give a valid handle, but one
    // that refuses export and signing.
    none.fromPrivateDER(der.span(), PKeyType::None);
    EXPECT_TRUE(none.isValid());
    MixedBuffer<256> pub;
    ecdh.exportPublicDER(pub);
    // These are the bytes of the ECDH key. The encoding does not tell agreement from signing keys,
    // so the type passed on import decides what the key may do.
    publicOnly.fromPublicDER(pub.span(), PKeyType::ECDSA);

    struct Row {
        const char* name;
        std::function<void()> run;
        const char* error;
    } rows[] = {
        {"sign with a key-agreement key", [&] { ecdh.sign(bytesOf("x"), out); }, "Invalid key type"},
        {"verify with a key-agreement key", [&] { ecdh.verify(bytesOf("x"), bytesOf("x")); }, "Invalid key type"},
        {"export from an empty handle", [&] { empty.exportPublicDER(out); }, "Invalid key"},
        {"sign with an empty handle", [&] { empty.sign(bytesOf("x"), out); }, "Invalid key"},
        {"export a key of type None", [&] { none.exportPrivateDER(out); }, "Invalid key"},
        {"sign with a key of type None", [&] { none.sign(bytesOf("x"), out); }, "Invalid key type"},
        {"private export of a public key", [&] { publicOnly.exportPrivateDER(out); }, "Cannot export PKey "},
        {"sign with a public key", [&] { publicOnly.sign(bytesOf("x"), out); }, "Cannot sign data: "},
        {"malformed private DER", [&] { PKey().fromPrivateDER(bytesOf("junk"), PKeyType::ECDH); },
         "Cannot create PKey "},
        {"public DER as private", [&] { PKey().fromPrivateDER(pub.span(), PKeyType::ECDSA); }, "Cannot create PKey "},
        {"malformed public DER", [&] { PKey().fromPublicDER(Bytes(91, 0x30), PKeyType::ECDH); },
         "Cannot create PKey "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Only the start of the message is compared. The action runs a second time only when the
        // check fails, to print what it threw.
        EXPECT_TRUE(thrown(r.run).starts_with(r.error)) << thrown(r.run);
    }
}

// A key of another curve is refused, and a failed import keeps the key held before.
TEST(PKeyTest, OtherCurvesAreRefusedAndFailuresKeepTheOldKey)
{
    // libcrypto makes and encodes the key, so both encodings are well formed and the curve is the
    // only reason to refuse them.
    EVP_PKEY* p384 = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384");
    ASSERT_NE(p384, nullptr);
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(p384);
    unsigned char* der = nullptr;
    // Given a null pointer, the i2d functions allocate the output themselves, and the caller has
    // to release it with OPENSSL_free.
    const int derLen = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    unsigned char* spki = nullptr;
    const int spkiLen = i2d_PUBKEY(p384, &spki);
    // The copies must be taken before the buffers are freed, because the imports below still need
    // the bytes.
    const Bytes privateDer(der, der + derLen), publicDer(spki, spki + spkiLen);
    OPENSSL_free(der);
    OPENSSL_free(spki);
    PKCS8_PRIV_KEY_INFO_free(info);
    EVP_PKEY_free(p384);

    PKey key;
    key.generate(PKeyType::ECDSA);
    MixedBuffer<256> before, after;
    key.exportPublicDER(before);
    // Both failing imports go into the handle that already holds a key, so a handle emptied or
    // replaced before the parse succeeded would show in the second export.
    EXPECT_TRUE(thrown([&] { key.fromPrivateDER(privateDer, PKeyType::ECDSA); }).starts_with("Cannot create PKey "));
    EXPECT_TRUE(thrown([&] { key.fromPublicDER(publicDer, PKeyType::ECDSA); }).starts_with("Cannot create PKey "));
    key.exportPublicDER(after);
    EXPECT_EQ(bytesOfBuffer(after), bytesOfBuffer(before));
}

TEST(PKeyTest, PublishedSignatureVectors)
{
    WycheproofFile file("ecdsa_secp256r1_sha256_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        PKey key;
        // Imported outside thrown(), so a group key that is refused fails the test instead of
        // passing for a rejected signature.
        key.fromPublicDER(WycheproofFile::hex(group, "publicKeyDer"), PKeyType::ECDSA);
        const std::string error = thrown(
            [&] { key.verify(WycheproofFile::hex(test, "msg"), WycheproofFile::hex(test, "sig")); });
        // A result other than these two words is counted but sets no expectation.
        if (WycheproofFile::result(test) == "valid") {
            EXPECT_EQ(error, "");
        } else if (WycheproofFile::result(test) == "invalid") {
            EXPECT_TRUE(error.starts_with("Cannot verify signature: ")) << error;
        }
        ++checked;
    });
    EXPECT_GT(checked, 300);
}

// Any part may be left empty: an agreement needs the private key and mix value of the local side
// and the public key and mix value of the peer.
ECDHKeyMaterial material(const Bytes& privateDer, const Bytes& publicDer, const Bytes& mix)
{
    ECDHKeyMaterial m;
    m.privateKey.assign(privateDer);
    m.publicKey.assign(publicDer);
    m.mixValue.assign(mix);
    return m;
}

Bytes publicOfScalar(std::uint8_t scalar)
{
    PKey key;
    // Only the private scalar is given; the import has to work out the public point for the export
    // to succeed.
    key.fromPrivateDER(TestVectors::pkcs8FromScalar({scalar}), PKeyType::ECDH);
    MixedBuffer<256> pub;
    key.exportPublicDER(pub);
    return bytesOfBuffer(pub);
}

TEST(EcdhDeriveTest, KnownScalarsGiveTheKnownKey)
{
    // Scalars 2 and 3 both arrive at six times the base point, 3 times 2G or 2 times 3G, and its x
    // coordinate is the shared secret.
    const Bytes shared = fromHex("b01a172a76a4602c92d3242cb897dde3024c740debb215b4c6b0aae93c2291a9");
    const Bytes label(32, 0x03); // 01 XOR 02
    const Bytes expected = fromHex("59e777c37a0d3318e34651e2fa697562422448cdc4cc958f0ae2861168ee8427");
    // Confirms the expected key from the raw secret first, so a mismatch below points at the
    // agreement and not at the constants.
    EXPECT_EQ(toHex(referenceHkdf(shared, label, bytesOf("abcdefgh"), 32)), toHex(expected));

    const ECDHKeyMaterial two = material(TestVectors::pkcs8FromScalar({2}), publicOfScalar(2), Bytes(32, 1));
    const ECDHKeyMaterial three = material(TestVectors::pkcs8FromScalar({3}), publicOfScalar(3), Bytes(32, 2));
    MixedBuffer<32> a, b;
    // XOR gives the same label in either order, so swapping local and peer must not change the
    // key.
    svcrypto::ecdhDerive(two, three, bytesOf("abcdefgh"), a);
    svcrypto::ecdhDerive(three, two, bytesOf("abcdefgh"), b);
    EXPECT_EQ(toHex(a.span()), toHex(expected));
    EXPECT_EQ(toHex(b.span()), toHex(expected));
}

// The key material of a new key pair with a mix value of `mix` bytes.
ECDHKeyMaterial fresh(std::uint8_t mix)
{
    PKey key;
    key.generate(PKeyType::ECDH);
    ECDHKeyMaterial m;
    key.exportPrivateDER(m.privateKey);
    key.exportPublicDER(m.publicKey);
    m.mixValue.assign(Bytes(32, mix));
    return m;
}

TEST(EcdhDeriveTest, CrosswiseAgreementAndSensitivity)
{
    ECDHKeyMaterial a = fresh(0x10), b = fresh(0x20);
    MixedBuffer<32> ab, ba, changed;
    svcrypto::ecdhDerive(a, b, bytesOf("ctx"), ab);
    svcrypto::ecdhDerive(b, a, bytesOf("ctx"), ba);
    EXPECT_EQ(toHex(ab.span()), toHex(ba.span()));

    svcrypto::ecdhDerive(a, b, bytesOf("ctX"), changed);
    EXPECT_NE(toHex(changed.span()), toHex(ab.span()));
    // One flipped bit in the peer's mix value changes the label, and with it the whole derived
    // key.
    b.mixValue.data()[31] ^= 1;
    svcrypto::ecdhDerive(a, b, bytesOf("ctx"), changed);
    EXPECT_NE(toHex(changed.span()), toHex(ab.span()));

    ECDHKeyMaterial shortMix = fresh(0x30);
    // The two mix values are combined byte by byte, so 31 against 32 bytes is refused with the
    // message of the XOR functions.
    shortMix.mixValue.resize(31);
    EXPECT_EQ(thrown([&] { svcrypto::ecdhDerive(a, shortMix, {}, changed); }), "Incompatible buffer sizes");
    // On the local side the missing private key fails at import, with the import's message. A bad
    // public key on the peer side is reported as a failed derivation instead.
    const ECDHKeyMaterial peerOnly = material({}, Bytes(b.publicKey.begin(), b.publicKey.end()), Bytes(32, 0));
    EXPECT_TRUE(thrown([&] { svcrypto::ecdhDerive(peerOnly, a, {}, changed); }).starts_with("Cannot create PKey "));
    ECDHKeyMaterial badPeer = material({}, bytesOf("not a key"), Bytes(32, 0));
    EXPECT_TRUE(thrown([&] { svcrypto::ecdhDerive(a, badPeer, {}, changed); })
                    .starts_with("Cannot derive ECDH shared secret: "));
}

// The keys an agreement parsed are kept with their material; bytes changed since must be parsed again, and a copy
// of a material agrees as the original does.
TEST(EcdhDeriveTest, KeysChangedAfterAnAgreementAreParsedAgain)
{
    auto derived = [](const ECDHKeyMaterial& local, const ECDHKeyMaterial& peer) {
        MixedBuffer<32> out;
        svcrypto::ecdhDerive(local, peer, bytesOf("ctx"), out);
        return toHex(out.span());
    };
    // Four different mix values give every pair used here its own label; 1 XOR 2 is 3, for
    // instance, and 1 XOR 3 is 2.
    ECDHKeyMaterial a = fresh(1), b = fresh(2), c = fresh(3), d = fresh(4);
    const std::string ab = derived(a, b);
    EXPECT_EQ(derived(a, b), ab) << "a second agreement on the kept keys";
    const ECDHKeyMaterial copy = a;
    EXPECT_EQ(derived(copy, b), ab) << "a copy";
    // Used as both sides in turn, a material keeps each of its keys.
    EXPECT_EQ(derived(b, a), ab);
    EXPECT_EQ(derived(a, b), ab);

    const std::string ac = derived(a, c);
    // b now has the public key and mix value of c but still its own private key, which plays no
    // part while b is the peer. The result must therefore be the one a had with c.
    b.publicKey.assign(c.publicKey);
    b.mixValue.assign(c.mixValue);
    EXPECT_EQ(derived(a, b), ac) << "a new peer key";
    // The same on the local side: with the private key and mix value of d, a must agree as d does.
    // Its old public key is not used here, and b still stands in for c.
    a.privateKey.assign(d.privateKey);
    a.mixValue.assign(d.mixValue);
    EXPECT_EQ(derived(a, b), derived(d, c)) << "a new private key";

    // Byte 40 lies in the x coordinate, which fills bytes 27 to 58, so the point is no longer on
    // the curve. The length stays the same and c was used just before, so a key kept from then
    // would hide the change.
    c.publicKey.data()[40] ^= 0x55;
    EXPECT_TRUE(thrown([&] { derived(a, c); }).starts_with("Cannot derive ECDH shared secret: "));
    a.privateKey.resize(20);
    EXPECT_TRUE(thrown([&] { derived(a, b); }).starts_with("Cannot create PKey "));
}

// Published agreement vectors through the whole derivation: the raw secret must be the published one.
TEST(EcdhDeriveTest, PublishedAgreementVectors)
{
    WycheproofFile file("ecdh_secp256r1_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    // 5a XOR a5 is ff, so the label handed to the reference is 32 bytes of ff.
    const Bytes mixA(32, 0x5a), mixB(32, 0xa5), label(32, 0xff);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value&, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        // The local public key and the peer's private key stay empty, so the valid cases also show
        // that the agreement does without them.
        const ECDHKeyMaterial local
            = material(TestVectors::pkcs8FromScalar(WycheproofFile::hex(test, "private")), {}, mixA);
        const ECDHKeyMaterial peer = material({}, WycheproofFile::hex(test, "public"), mixB);
        MixedBuffer<32> out;
        const std::string error = thrown([&] { svcrypto::ecdhDerive(local, peer, bytesOf("info"), out); });
        if (WycheproofFile::result(test) == "valid") {
            ASSERT_EQ(error, "");
            EXPECT_EQ(toHex(out.span()),
                      toHex(referenceHkdf(WycheproofFile::hex(test, "shared"), label, bytesOf("info"), 32)));
        } else if (WycheproofFile::result(test) == "invalid") {
            // Any message will do, because a bad input can be refused at import or during the
            // derivation.
            EXPECT_NE(error, "");
        }
        ++checked;
    });
    EXPECT_GT(checked, 300);
}

} // namespace

namespace {

// DER of one non-negative integer given in hex.
Bytes derInteger(const std::string& hex)
{
    Bytes value = fromHex(hex);
    // Leading zeros go, but one byte always stays, so zero is encoded as 02 01 00. The hex must
    // give at least one byte, since value[0] is read next.
    while (value.size() > 1 && value[0] == 0)
        value.erase(value.begin());
    // A set top bit would make the number negative in DER, so a zero byte goes in front: 00ff is
    // cut to ff and ends as 02 02 00 ff, while 007f ends as 02 01 7f.
    if (value[0] & 0x80)
        value.insert(value.begin(), 0);
    Bytes der = {0x02, static_cast<std::uint8_t>(value.size())};
    der.insert(der.end(), value.begin(), value.end());
    return der;
}

// NIST signature-verification vectors for P-256 with SHA-256: the point becomes an SPKI, r and s a DER sequence.
TEST(PKeyTest, NistSignatureVerificationVectors)
{
    TestVectors::NistRspFile file("asymmetric/ECDSA/FIPS_186-3/SigVer.rsp");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    for (const auto& record : file.records()) {
        // The parameter with the empty name holds the heading of the section; records under other
        // curves or hashes are passed over and not counted.
        if (record.param("") != "P-256,SHA-256")
            continue;
        SCOPED_TRACE(file.label(record));
        // The prefix announces a fixed length, so Qx and Qy must each come as full 32 bytes,
        // leading zeros included.
        const Bytes spki = fromHex("3059301306072a8648ce3d020106082a8648ce3d03010703420004" + record.field("Qx")
                                   + record.field("Qy"));
        Bytes body = derInteger(record.field("R"));
        const Bytes s = derInteger(record.field("S"));
        body.insert(body.end(), s.begin(), s.end());
        // Two integers take at most 2 * (2 + 33) = 70 bytes, below 128, so a single length byte is
        // enough.
        Bytes signature = {0x30, static_cast<std::uint8_t>(body.size())};
        signature.insert(signature.end(), body.begin(), body.end());

        // Import and verification share one thrown(), so a refused public point counts as a
        // failure just as a wrong signature does.
        const std::string error = thrown([&] {
            PKey key;
            key.fromPublicDER(spki, PKeyType::ECDSA);
            key.verify(fromHex(record.field("Msg")), signature);
        });
        // Only the first letter decides, and whatever follows it in the field is ignored.
        if (record.field("Result").starts_with("P")) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error, "");
        }
        ++checked;
    }
    // The exact count catches records lost in reading, which a lower bound could let through.
    EXPECT_EQ(checked, 15);
}

} // namespace
