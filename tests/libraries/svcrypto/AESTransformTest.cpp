/*
 * Checks sealing and opening of AES-GCM and AES-CBC cipher data, a 50-byte scrambled header
 * followed by the ciphertext. Records come from `encrypt` for round trips, or from `cipherData`,
 * which lays the header out by hand so that fixed nonces, tags and published vectors can be fed to
 * `decrypt`. Refused input must throw with the expected message and leave no plaintext in the
 * output. Further tests cover input that lies in the output's own storage, nonces drawn from
 * several threads, and what stays in a reused buffer.
 */
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vectors/HexBytes.h"
#include "vectors/NistRspFile.h"
#include "vectors/WycheproofFile.h"

using svcrypto::AESKey;
using svcrypto::AESTransform;
using svcrypto::MixedBuffer;
using TestVectors::fromHex;
using TestVectors::toHex;
using TestVectors::WycheproofFile;

namespace {

using CryptoTest::Bytes;
using CryptoTest::bytesOf;
using CryptoTest::iota;
using CryptoTest::messageOf;

AESKey keyOf(const Bytes& bytes)
{
    AESKey key;
    key.fromBytes(bytes);
    return key;
}

// Cipher data laid out by hand: header fields in place, every other byte `filler`, scrambled with `s`.
Bytes cipherData(const Bytes& vector, std::uint32_t plaintextLength, const Bytes& tag, const Bytes& ciphertext,
                 std::uint8_t s, std::uint8_t filler = 0)
{
    // Positions not set below keep the filler. The vector starts at 12: a 12-byte GCM nonce ends
    // at 23 and a 16-byte CBC vector at 27, both short of the length at 29. The vector tests pass
    // a non-zero filler, which shows that `decrypt` ignores those positions.
    Bytes h(50, filler);
    h[0] = 'H', h[1] = 'S', h[2] = 'V', h[3] = 'T';
    h[6] = 50;
    h[9] = 1;
    std::copy(vector.begin(), vector.end(), h.begin() + 12);
    // Low byte first: a length of 300 (0x12c) is stored as 2c 01 00 00.
    for (int i = 0; i < 4; ++i)
        h[29 + i] = static_cast<std::uint8_t>(plaintextLength >> (8 * i));
    // CBC records pass an empty tag, which leaves the filler in positions 34 to 49.
    std::copy(tag.begin(), tag.end(), h.begin() + 34);
    // Byte 10 holds the scramble value in the clear, so a reader can find it and undo the rest
    // with the same XOR. With 5c the leading 'H' (48) becomes 14, the first byte of the sample
    // below.
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = i == 10 ? s : static_cast<std::uint8_t>(h[i] ^ s);
    // Appended after the loop, so the ciphertext itself is not scrambled.
    h.insert(h.end(), ciphertext.begin(), ciphertext.end());
    return h;
}

const Bytes Key256 = iota(32);
const Bytes Aad(32, 0x11);
// A 55-byte cipher data of "hello" under key 00..1f, nonce 00..0b, the additional data above, filler 00, s 5c.
const char* HelloCipherData = "140f0a085c5c6e5c5c5d5c5c5c5d5e5f58595a5b545556575c5c5c5c5c595c5c5c5cd28cc411d7cd94065de0"
                              "4e7a8a9d50d52f67ba77aa";

TEST(AESTransformTest, ReadsHandMadeCipherData)
{
    const Bytes data = fromHex(HelloCipherData);
    MixedBuffer<256> out;
    AESTransform(AESTransform::GCM).decrypt(data, out, keyOf(Key256), Aad);
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello");

    // The same record built field by field: the layout and the scrambling match.
    const Bytes tagged = data;
    // These 16 bytes come out of the record still scrambled. They are unscrambled here because
    // `cipherData` scrambles them again; skipping this would cancel the XOR and leave a plain tag
    // in the header.
    Bytes tag(tagged.begin() + 34, tagged.begin() + 50);
    for (auto& b : tag)
        b ^= 0x5c;
    EXPECT_EQ(toHex(cipherData(iota(12), 5, tag, Bytes(data.begin() + 50, data.end()), 0x5c)), HelloCipherData);
}

TEST(AESTransformTest, HeaderChecksAndAuthentication)
{
    const Bytes good = fromHex(HelloCipherData);
    // A flip in a scrambled byte flips the same bit of the clear value: the version 1 becomes 3
    // and the length 5 becomes 4. A changed scramble byte alters the decoded value of the whole
    // header, so it already fails the header checks. Nonce, tag and ciphertext pass those checks
    // and fail only at authentication.
    struct Row {
        const char* name;
        std::size_t at;
        std::uint8_t flip;
        const char* error; // nullptr when the change has no effect
    } rows[] = {
        {"scramble byte", 10, 0x01, "Invalid Cipher Data"},
        {"magic", 0, 0x01, "Invalid Cipher Data"},
        {"header length", 6, 0x01, "Invalid Cipher Data"},
        {"version", 9, 0x02, "Invalid Cipher Data"},
        {"recorded length", 29, 0x01, "Invalid Cipher Data"},
        {"recorded length high byte", 32, 0x80, "Invalid Cipher Data"},
        {"nonce", 12, 0x01, "Cannot decrypt: %s"},
        {"tag", 49, 0x80, "Cannot decrypt: %s"},
        {"ciphertext", 52, 0x04, "Cannot decrypt: %s"},
        {"filler 4", 4, 0xff, nullptr},
        {"filler 11", 11, 0xff, nullptr},
        {"filler 33", 33, 0xff, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Bytes data = good;
        data[r.at] ^= r.flip;
        MixedBuffer<256> out;
        if (!r.error) {
            AESTransform(AESTransform::GCM).decrypt(data, out, keyOf(Key256), Aad);
            EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
            continue;
        }
        try {
            AESTransform(AESTransform::GCM).decrypt(data, out, keyOf(Key256), Aad);
            ADD_FAILURE() << "accepted " << toHex(data);
        } catch (const svcrypto::CryptoException& e) {
            const std::string expected = r.error;
            // Such a message goes on with detail from the crypto library, so only the fixed part
            // before the placeholder is compared.
            if (expected.ends_with("%s"))
                EXPECT_TRUE(messageOf(e).starts_with(expected.substr(0, expected.size() - 2))) << e.what();
            else
                EXPECT_EQ(messageOf(e), expected);
            EXPECT_EQ(out.size(), 0u) << "nothing of the plaintext is handed out";
        }
    }

    // Wrong additional data and a wrong key leave the header intact, so both can only be noticed
    // through the tag.
    MixedBuffer<256> out;
    EXPECT_THROW(AESTransform(AESTransform::GCM).decrypt(good, out, keyOf(Key256), Bytes(32, 0x12)),
                 svcrypto::PlatformCryptException);
    EXPECT_THROW(AESTransform(AESTransform::GCM).decrypt(good, out, keyOf(iota(32, 1)), Aad),
                 svcrypto::PlatformCryptException);
}

TEST(AESTransformTest, RoundTripsAndSizesForEveryKindAndKeySize)
{
    for (std::int32_t kind : {AESTransform::GCM, AESTransform::CBC}) {
        for (std::size_t keySize : {16u, 24u, 32u}) {
            // Sizes on both sides of the 16-byte block and around the buffer's 256, plus empty
            // input and one well beyond.
            for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 128u, 129u, 256u, 300u, 5000u}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " key " + std::to_string(keySize) + " n "
                             + std::to_string(n));
                const AESKey key = keyOf(iota(keySize, 7));
                const Bytes plaintext = iota(n, 3);
                MixedBuffer<256> sealed;
                AESTransform(kind).encrypt(plaintext, sealed, key, Aad);
                EXPECT_EQ(sealed.capacity() >= AESTransform::encryptedCapacity(kind, n), true);
                // GCM output is as long as its input. CBC pads even full blocks: 15 bytes give 50
                // + 16 = 66, while 16 give 50 + 32 = 82.
                const std::size_t expected = kind == AESTransform::GCM ? n + 50 : 50 + 16 * (n / 16 + 1);
                EXPECT_EQ(sealed.size(), expected);

                MixedBuffer<256> opened;
                AESTransform(kind).decrypt(sealed.span(), opened, key, Aad);
                EXPECT_EQ(bytesOf(opened), plaintext);
            }
        }
    }
}

// Input that lies in the output's own storage (the whole of it, a part of it, or the additional data) is read
// before the result overwrites it: sealing and opening in place give what separate buffers give.
TEST(AESTransformTest, SealsAndOpensInPlace)
{
    const AESKey key = keyOf(Key256);
    struct Row {
        std::size_t n;       // plaintext length
        std::size_t reserve; // capacity the output holds beforehand
        std::size_t at;      // where the plaintext starts in the output
    };
    // Inline and on the heap; a block too small for the result (replaced) and one large enough (reused).
    const Row rows[] = {{5, 0, 0}, {200, 0, 0}, {200, 0, 7}, {300, 0, 0}, {5000, 0, 0}, {5000, 8000, 0}, {5000, 8000, 40}};
    for (std::int32_t kind : {AESTransform::GCM, AESTransform::CBC}) {
        for (const Row& row : rows) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " n " + std::to_string(row.n) + " reserve "
                         + std::to_string(row.reserve) + " at " + std::to_string(row.at));
            const Bytes plaintext = iota(row.n, 9);
            // The 0xee bytes in front push the plaintext to offset `at`, so input and output
            // overlap without starting at the same address.
            Bytes held(row.at, 0xee);
            held.insert(held.end(), plaintext.begin(), plaintext.end());
            MixedBuffer<256> buffer;
            // Reserved before the assignment, so the block that holds the input is also the one
            // tested for reuse or replacement.
            buffer.reserve(row.reserve);
            buffer.assign(held.data(), held.size());

            // The input span points into the buffer that receives the result. The header alone is
            // 50 bytes, so writing it before the input has been read would destroy plaintext at
            // these offsets.
            AESTransform(kind).encrypt({buffer.data() + row.at, row.n}, buffer, key, Aad);
            // Opened into a separate buffer first, so a fault in sealing shows up apart from one
            // in opening in place.
            MixedBuffer<256> opened;
            AESTransform(kind).decrypt(buffer.span(), opened, key, Aad);
            EXPECT_EQ(bytesOf(opened), plaintext);

            AESTransform(kind).decrypt(buffer.span(), buffer, key, Aad);
            EXPECT_EQ(bytesOf(buffer), plaintext);
        }

        // Additional data read from the output it authenticates into.
        SCOPED_TRACE("aad in place, kind " + std::to_string(kind));
        MixedBuffer<256> buffer;
        buffer.assign(Aad);
        AESTransform(kind).encrypt(iota(100), buffer, key, buffer.span());
        MixedBuffer<256> opened;
        // Takes the original constant, because sealing has overwritten the copy in the buffer.
        AESTransform(kind).decrypt(buffer.span(), opened, key, Aad);
        EXPECT_EQ(bytesOf(opened), iota(100));
    }
}

TEST(AESTransformTest, TwoSealsOfTheSameTextDiffer)
{
    const AESKey key = keyOf(Key256);
    MixedBuffer<256> a, b;
    AESTransform(AESTransform::GCM).encrypt(iota(40), a, key, Aad);
    AESTransform(AESTransform::GCM).encrypt(iota(40), b, key, Aad);
    // Same key, text and additional data, so any difference must come from values drawn per
    // message.
    EXPECT_NE(toHex(a.span()), toHex(b.span()));
}

Bytes nonceOf(const MixedBuffer<256>& sealed)
{
    Bytes nonce(sealed.begin() + 12, sealed.begin() + 24);
    // Undoes the header scrambling. Without it, two equal nonces under different scramble bytes
    // would look distinct and a repeat would go unnoticed.
    for (auto& b : nonce)
        b ^= sealed.data()[10];
    return nonce;
}

// Messages under one key share its context and its drawn randomness: sealed on one thread or on several at once
// (when one finds the key's state taken it runs on its own), every message opens and no nonce comes twice.
TEST(AESTransformTest, NoncesNeverRepeatUnderOneKeyAcrossThreads)
{
    const AESKey key = keyOf(Key256);
    constexpr int Threads = 4, Messages = 500;
    // Sized up front, with one list per thread and the last one for the single-threaded run. The
    // threads hold references into it, so it must not grow while they run.
    std::vector<std::vector<Bytes>> nonces(Threads + 1);
    // The workers only count failures here; the check itself is made on the main thread after the
    // joins.
    std::atomic<int> failures{0};
    auto sealAndOpen = [&](std::vector<Bytes>& mine, std::uint8_t id) {
        MixedBuffer<256> sealed, opened;
        for (int i = 0; i < Messages; ++i) {
            // Lengths run from 1 to 64, so messages within and across blocks are mixed while the
            // buffers are reused.
            const Bytes text = iota(1 + i % 64, id);
            AESTransform(AESTransform::GCM).encrypt(text, sealed, key, Aad);
            AESTransform(AESTransform::GCM).decrypt(sealed.span(), opened, key, Aad);
            if (bytesOf(opened) != text)
                ++failures;
            mine.push_back(nonceOf(sealed));
        }
    };
    // Runs alone before the threads start, so its nonces are also compared with those drawn under
    // contention.
    sealAndOpen(nonces[Threads], 0);
    std::vector<std::thread> threads;
    // `std::ref` is needed because std::thread copies its arguments; a copied list would leave
    // `nonces` empty.
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(sealAndOpen, std::ref(nonces[t]), static_cast<std::uint8_t>(t + 1));
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<Bytes> distinct;
    for (const auto& mine : nonces)
        distinct.insert(mine.begin(), mine.end());
    // (4 + 1) * 500 = 2500 nonces; a single repeat would make the set smaller.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>((Threads + 1) * Messages));
}

TEST(AESTransformTest, RefusesBadInputsWithTheOutputUntouched)
{
    const AESKey empty;
    MixedBuffer<256> out;
    out.assign("kept", 4);
    // In the keyless rows the sizes are acceptable, so only the key can be the cause. 49 bytes is
    // one short of a bare header.
    struct Row {
        const char* name;
        bool encrypting;
        std::size_t inputSize;
        bool withKey;
        const char* error;
    } rows[] = {
        {"encrypt without key", true, 10, false, "Null encryption key"},
        {"decrypt without key", false, 60, false, "Null encryption key"},
        {"49 bytes", false, 49, true, "Unexpected input size"},
        {"empty cipher data", false, 0, true, "Unexpected input size"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Bytes input(r.inputSize, 0);
        try {
            if (r.encrypting)
                AESTransform(AESTransform::GCM).encrypt(input, out, r.withKey ? keyOf(Key256) : empty, Aad);
            else
                AESTransform(AESTransform::GCM).decrypt(input, out, r.withKey ? keyOf(Key256) : empty, Aad);
            ADD_FAILURE() << "accepted";
        } catch (const svcrypto::CryptoException& e) {
            EXPECT_EQ(messageOf(e), r.error);
        }
        EXPECT_EQ(std::string(out.begin(), out.end()), "kept");
    }

    // The size limits are checked before a byte is read, so a long range over a short buffer shows the bound.
    const Bytes small(64, 0);
    const std::size_t limit = 0x7fffffff;
    // The lambda turns the thrown exception into a value to compare. If nothing is thrown it
    // returns one with the text `none`, which fails the comparison.
    EXPECT_EQ(messageOf([&] {
                  try {
                      AESTransform(AESTransform::GCM).encrypt({small.data(), limit}, out, keyOf(Key256), Aad);
                  } catch (const svcrypto::CryptoException& e) {
                      return e;
                  }
                  return svcrypto::CryptoException("none");
              }()),
              "Input buffer is too large");
    EXPECT_EQ(messageOf([&] {
                  try {
                      // The 50 header bytes are added, so it is the ciphertext part that reaches
                      // the limit.
                      AESTransform(AESTransform::GCM).decrypt({small.data(), 50 + limit}, out, keyOf(Key256), Aad);
                  } catch (const svcrypto::CryptoException& e) {
                      return e;
                  }
                  return svcrypto::CryptoException("none");
              }()),
              "Unexpected input size");
    EXPECT_EQ(std::string(out.begin(), out.end()), "kept");
}

TEST(AESTransformTest, EmptyPlaintextIsHeaderOnly)
{
    MixedBuffer<256> sealed, opened;
    // Starts with old content, so a size of 0 afterwards shows that the empty result replaced it.
    opened.assign("old", 3);
    AESTransform(AESTransform::GCM).encrypt({}, sealed, keyOf(Key256), {});
    ASSERT_EQ(sealed.size(), 50u);
    AESTransform(AESTransform::GCM).decrypt(sealed.span(), opened, keyOf(Key256), {});
    EXPECT_EQ(opened.size(), 0u);
}

TEST(AESTransformTest, CbcPaddingAndRecordedLengthAreChecked)
{
    const AESKey key = keyOf(Key256);
    MixedBuffer<256> sealed;
    AESTransform(AESTransform::CBC).encrypt(iota(16), sealed, key, {});
    // 16 bytes fill one block and padding adds another: 50 + 32 = 82.
    EXPECT_EQ(sealed.size(), 82u);

    Bytes data(sealed.begin(), sealed.end());
    // The header XOR keeps the flip in place: 16 (0x10) becomes 17 (0x11). That still fits in the
    // 32 bytes of ciphertext, so the mismatch shows only against the length actually deciphered.
    data[29] ^= 0x01; // recorded length 17 for a 16-byte plaintext
    MixedBuffer<256> out;
    try {
        AESTransform(AESTransform::CBC).decrypt(data, out, key, {});
        ADD_FAILURE() << "accepted a length that was never deciphered";
    } catch (const svcrypto::CryptoException& e) {
        EXPECT_EQ(messageOf(e), "Invalid Cipher Data");
    }
    // The block had already been deciphered when the mismatch was found, yet none of it may remain
    // in the output.
    EXPECT_EQ(out.size(), 0u);

    // Leaves 31 bytes of ciphertext, which is not a whole number of blocks, so the failure comes
    // from the cipher's final step.
    Bytes cut(sealed.begin(), sealed.end() - 1);
    try {
        AESTransform(AESTransform::CBC).decrypt(cut, out, key, {});
        ADD_FAILURE() << "accepted a ciphertext cut inside a block";
    } catch (const svcrypto::PlatformCryptException& e) {
        EXPECT_EQ(messageOf(e), "Cannot finalize CCCryptor");
    }
}

// Published vectors, carried in hand-made cipher data: only what the header can hold (12-byte nonces, 16-byte tags).
TEST(AESTransformTest, PublishedGcmVectors)
{
    WycheproofFile file("aes_gcm_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value& group, const rapidjson::Value& test) {
        // These values are in bits: 96 is the 12-byte nonce and 128 the 16-byte tag.
        if (group["ivSize"].GetInt() != 96 || group["tagSize"].GetInt() != 128)
            return;
        SCOPED_TRACE(WycheproofFile::label(test));
        const Bytes msg = WycheproofFile::hex(test, "msg");
        // The case number, reduced to 8 bits, serves as scramble byte, so the vectors also run
        // through many scramble values. The recorded length is the true message size, which lets
        // invalid cases pass the header checks and fail on the tag.
        const Bytes data = cipherData(WycheproofFile::hex(test, "iv"), static_cast<std::uint32_t>(msg.size()),
                                      WycheproofFile::hex(test, "tag"), WycheproofFile::hex(test, "ct"),
                                      static_cast<std::uint8_t>(test["tcId"].GetInt()), 0xa5);
        MixedBuffer<256> out;
        const AESKey key = keyOf(WycheproofFile::hex(test, "key"));
        ++checked;
        if (WycheproofFile::result(test) == "valid") {
            AESTransform(AESTransform::GCM).decrypt(data, out, key, WycheproofFile::hex(test, "aad"));
            EXPECT_EQ(toHex(out.span()), toHex(msg));
        } else {
            EXPECT_THROW(AESTransform(AESTransform::GCM).decrypt(data, out, key, WycheproofFile::hex(test, "aad")),
                         svcrypto::PlatformCryptException);
            EXPECT_EQ(out.size(), 0u);
        }
    });
    // Guards against a filter or file that matches nothing, which would otherwise pass without
    // testing a vector.
    EXPECT_GT(checked, 100);
}

TEST(AESTransformTest, PublishedCbcVectors)
{
    WycheproofFile file("aes_cbc_pkcs5_test.json");
    SORVANE_REQUIRE_VECTORS(file);
    int checked = 0;
    file.forEachCase([&](const rapidjson::Value&, const rapidjson::Value& test) {
        SCOPED_TRACE(WycheproofFile::label(test));
        const Bytes msg = WycheproofFile::hex(test, "msg");
        // CBC has no tag, so that field stays empty, and there is no additional data to pass.
        const Bytes data = cipherData(WycheproofFile::hex(test, "iv"), static_cast<std::uint32_t>(msg.size()), {},
                                      WycheproofFile::hex(test, "ct"), 0x3c);
        MixedBuffer<256> out;
        const AESKey key = keyOf(WycheproofFile::hex(test, "key"));
        ++checked;
        if (WycheproofFile::result(test) == "valid") {
            AESTransform(AESTransform::CBC).decrypt(data, out, key, {});
            EXPECT_EQ(toHex(out.span()), toHex(msg));
        } else {
            // The wider exception type is expected here because, without a tag, a bad case may be
            // refused either by the cipher or by the recorded length check.
            EXPECT_THROW(AESTransform(AESTransform::CBC).decrypt(data, out, key, {}), svcrypto::CryptoException);
            EXPECT_EQ(out.size(), 0u);
        }
    });
    EXPECT_GT(checked, 100);
}

} // namespace

namespace {

// A reused output keeps its block, but nothing of the earlier, longer result stays past the new size.
TEST(AESTransformTest, ReusedOutputKeepsNoOldBytes)
{
    const AESKey key = keyOf(Key256);
    for (std::int32_t kind : {AESTransform::GCM, AESTransform::CBC}) {
        SCOPED_TRACE(kind);
        MixedBuffer<256> longSeal, shortSeal, out;
        // The long result goes in first, leaving 5000 bytes of 0x77 in the block that the 10-byte
        // result then reuses.
        AESTransform(kind).encrypt(Bytes(5000, 0x77), longSeal, key, Aad);
        AESTransform(kind).encrypt(Bytes(10, 0x55), shortSeal, key, Aad);
        AESTransform(kind).decrypt(longSeal.span(), out, key, Aad);
        AESTransform(kind).decrypt(shortSeal.span(), out, key, Aad);
        ASSERT_EQ(bytesOf(out), Bytes(10, 0x55));
        // Covers the bytes from the new size up to the capacity, which are still part of the
        // buffer's storage. Any 0x77 left there would show in the comparison with zeros.
        const Bytes tail(out.data() + out.size(), out.data() + out.capacity());
        EXPECT_EQ(tail, Bytes(tail.size(), 0));
    }
}

} // namespace

namespace {

// NIST decryption vectors with 12-byte nonces and full tags, carried in hand-made cipher data; "FAIL" cases must
// be refused.
TEST(AESTransformTest, NistGcmDecryptionVectors)
{
    int checked = 0;
    for (const char* name : {"gcmDecrypt128.rsp", "gcmDecrypt192.rsp", "gcmDecrypt256.rsp"}) {
        TestVectors::NistRspFile file(std::string("ciphers/AES/GCM/") + name);
        SORVANE_REQUIRE_VECTORS(file);
        for (const auto& record : file.records()) {
            // The parameters are text and in bits, so they are compared as strings; other nonce or
            // tag sizes do not fit the header.
            if (record.param("IVlen") != "96" || record.param("Taglen") != "128")
                continue;
            SCOPED_TRACE(file.label(record));
            const Bytes ct = fromHex(record.field("CT"));
            // The recorded length is taken from the ciphertext, since GCM keeps the length and
            // refused cases have no plaintext to measure.
            const Bytes data = cipherData(fromHex(record.field("IV")), static_cast<std::uint32_t>(ct.size()),
                                          fromHex(record.field("Tag")), ct, 0x96, 0x5a);
            const AESKey key = keyOf(fromHex(record.field("Key")));
            const Bytes aad = fromHex(record.field("AAD"));
            MixedBuffer<256> out;
            if (record.fail) {
                // The header is well formed, so the refusal must come from authentication; a plain
                // `CryptoException` from the header checks would fail this.
                EXPECT_THROW(AESTransform(AESTransform::GCM).decrypt(data, out, key, aad),
                             svcrypto::PlatformCryptException);
                EXPECT_EQ(out.size(), 0u);
            } else {
                AESTransform(AESTransform::GCM).decrypt(data, out, key, aad);
                EXPECT_EQ(toHex(out.span()), record.field("PT"));
            }
            ++checked;
        }
    }
    // Counted over the three files together, so a filter that skips nearly everything cannot pass.
    EXPECT_GT(checked, 1000);
}

} // namespace
