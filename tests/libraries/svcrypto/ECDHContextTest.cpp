/*
 * Exercises the ECDH key exchange through its text tokens, from the byte layout of a token to the
 * session key both ends derive. Most tests run the same path: prepare() gives a context keys and
 * an expiry, writeToken() turns its side into text, read() feeds that text to another context, and
 * deriveSessionKey() combines the two. To check or forge single fields, recordOf() opens a token
 * into its plain 230-byte record and tokenOf() closes it again. Both sides must have read the
 * other's current token before their derived keys can agree.
 */
#include "svcrypto/svcrypto_ECDHContext.h"
#include "svcrypto/svcrypto_TimeDriver.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "vectors/HexBytes.h"

using svcrypto::ECDHContext;
using svcrypto::Identifier;
using TestVectors::toHex;

namespace {

using CryptoTest::Bytes;
using CryptoTest::bytesOf;
using CryptoTest::messageOf;
using CryptoTest::thrown;

// The unscrambled 230-byte record of a token text, and back with scramble byte s.
Bytes recordOf(const std::string& token)
{
    // 230 bytes are 76 full base-64 groups plus two bytes, hence 77 groups or 308 characters with
    // one pad.
    Bytes r(230);
    EXPECT_EQ(svcrypto::base64Decode(token.data(), token.size(), r.data(), r.size()), 230u);
    // Byte 10 holds the scramble value and is itself stored plain. Skipping it matters: XORed with
    // itself it would become 0, and the bytes after it would stay scrambled.
    for (std::size_t i = 0; i < r.size(); ++i)
        if (i != 10)
            r[i] ^= r[10];
    return r;
}

// Takes the record by value, so a caller can forge several tokens from one record.
std::string tokenOf(Bytes r, std::uint8_t s)
{
    // The scramble byte goes in before the loop and is left out of it, which lets a reader undo
    // the XOR with what it finds at offset 10.
    r[10] = s;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (i != 10)
            r[i] ^= s;
    std::string text;
    svcrypto::base64Encode(r.data(), r.size(), text);
    return text;
}

// Reads a little-endian value, starting at the highest byte so that each shift makes room for the
// next lower one. The bytes e8 03 followed by six zeros give 1000.
std::int64_t i64At(const Bytes& r, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | r[at + i];
    return static_cast<std::int64_t>(v);
}

// The inverse of i64At(). The cast to unsigned keeps the shifts well defined for negative values,
// so -1 becomes eight ff bytes.
void putI64(Bytes& r, std::size_t at, std::int64_t value)
{
    for (int i = 0; i < 8; ++i)
        r[at + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

// Gives an identifier of 16 consecutive bytes, so a test can spell out its text or hex:
// identifier(0x40) holds 40 to 4f.
Identifier identifier(std::uint8_t first)
{
    Bytes b(16);
    std::iota(b.begin(), b.end(), first);
    Identifier id;
    id.fromBytes(b.data());
    return id;
}

// A started, keyed context, optionally named.
void prepare(ECDHContext& context, std::int64_t expiresAt, const Identifier* id = nullptr)
{
    context.generateKeys();
    context.start(expiresAt);
    if (id)
        context.setLocalIdentifier(*id);
}

void read(ECDHContext& context, const std::string& token) { context.readToken(token.data(), token.size()); }

// Pins the record offsets, since contexts on both ends must agree on them. The key has room for
// 128 bytes, from 67 up to the flag at 195, although this one fills only 91 of them.
TEST(ECDHContextTest, TokenLayout)
{
    ECDHContext writer;
    const Identifier id = identifier(0x40);
    prepare(writer, 1'900'000'000, &id);
    const std::string token = writer.writeToken();
    ASSERT_EQ(token.size(), 308u);
    // Exactly one pad character is the sign of a 230-byte record; two would mean 229 bytes and
    // none 231.
    EXPECT_NE(token[306], '=');
    EXPECT_EQ(token[307], '=');

    const Bytes r = recordOf(token);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "CSVT");
    EXPECT_EQ(r[6], 230);
    EXPECT_EQ(r[9], 1);
    EXPECT_EQ(toHex({r.data() + 14, 32}), toHex(bytesOf(writer.localKeyMaterial().mixValue)));
    EXPECT_EQ(i64At(r, 47), writer.createdAt());
    EXPECT_EQ(i64At(r, 56), 1'900'000'000);
    EXPECT_EQ(r[66], 91);
    EXPECT_EQ(toHex({r.data() + 67, 91}), toHex(bytesOf(writer.localKeyMaterial().publicKey)));
    EXPECT_EQ(r[195], 1);
    EXPECT_EQ(toHex({r.data() + 196, 16}), "404142434445464748494a4b4c4d4e4f");
    EXPECT_EQ(r[212], 0) << "no peer yet";
}

// One reader takes several tokens in turn, and each successful read replaces what it knew of the
// peer.
TEST(ECDHContextTest, ReaderLearnsTheWritersSide)
{
    ECDHContext writer, reader;
    const Identifier id = identifier(1);
    prepare(writer, 2'000'000'000, &id);
    prepare(reader, 2'000'000'000);
    const std::string first = writer.writeToken();
    const std::string second = writer.writeToken();
    EXPECT_NE(first, second) << "new filler and scramble byte";
    for (const std::string& token : {first, second}) {
        read(reader, token);
        EXPECT_EQ(bytesOf(reader.peerKeyMaterial().publicKey), bytesOf(writer.localKeyMaterial().publicKey));
        EXPECT_EQ(bytesOf(reader.peerKeyMaterial().mixValue), bytesOf(writer.localKeyMaterial().mixValue));
        // A token carries only the public half, so the peer's private key stays empty on the
        // reading side.
        EXPECT_TRUE(reader.peerKeyMaterial().privateKey.empty());
        EXPECT_EQ(reader.peerCreatedAt(), writer.createdAt());
        EXPECT_EQ(reader.peerExpiresAt(0), 2'000'000'000);
        EXPECT_EQ(reader.peerIdentifier(), id);
        EXPECT_EQ(reader.peerIdentifier().text(), "01020304-0506-0708-090a-0b0c0d0e0f10");
    }

    // A token without the sender's identifier empties the one the reader had.
    ECDHContext anonymous;
    // No identifier is passed here, so the flag at 195 is 0 in the record.
    prepare(anonymous, 2'000'000'000);
    const Bytes r = recordOf(anonymous.writeToken());
    EXPECT_EQ(r[195], 0);
    EXPECT_EQ(r[212], 0);
    read(reader, anonymous.writeToken());
    EXPECT_FALSE(reader.peerIdentifier().isSet());
    EXPECT_TRUE(reader.peerIdentifier().text().empty());
}

// The label given to deriveSessionKey() is part of the derivation, so both sides must pass the
// same bytes and length.
TEST(ECDHContextTest, BothSidesDeriveTheSameSessionKeyAndMixValue)
{
    ECDHContext client, service;
    prepare(client, 2'000'000'000);
    prepare(service, 2'000'000'000);
    read(client, service.writeToken());
    read(service, client.writeToken());
    client.deriveSessionKey("status", 6);
    service.deriveSessionKey("status", 6);
    ASSERT_TRUE(client.sessionKey());
    EXPECT_EQ(client.sessionKey().bytes().size(), 32u);
    EXPECT_EQ(toHex(client.sessionKey().bytes()), toHex(service.sessionKey().bytes()));
    EXPECT_EQ(bytesOf(client.mixValue()), bytesOf(service.mixValue()));

    // The common mix value is the XOR of the two local ones. XOR gives the same result in either
    // order, so neither side needs to know which of them is the client.
    Bytes expected(32);
    svcrypto::xorBuffers(client.localKeyMaterial().mixValue, service.localKeyMaterial().mixValue, expected);
    EXPECT_EQ(bytesOf(client.mixValue()), expected);

    // Deriving again with the same peer but another label must replace the session key.
    const std::string before = toHex(client.sessionKey().bytes());
    client.deriveSessionKey("other", 5);
    EXPECT_NE(toHex(client.sessionKey().bytes()), before);
}

// A token is either taken whole or not at all. The reader first learns a good token, so a refused
// one that overwrote the peer's key or expiry would show up.
TEST(ECDHContextTest, RefusedTokensLeaveThePeerSideAsItWas)
{
    ECDHContext writer, reader;
    prepare(writer, 2'000'000'000);
    prepare(reader, 2'000'000'000);
    const std::string good = writer.writeToken();
    read(reader, good);
    const Bytes record = recordOf(good);
    // Forges a token with one record byte changed. The change is made before scrambling, so the
    // reader sees exactly this value at that offset.
    auto withByte = [&](std::size_t at, std::uint8_t value) {
        Bytes r = record;
        r[at] = value;
        return tokenOf(r, 0x77);
    };
    // With the pad replaced by a letter the text keeps its 308 characters but decodes to 231
    // bytes, one more than the record holds.
    std::string noPad = good;
    noPad[307] = 'A';
    // Also 308 characters, but decoding to 229 bytes, which passes the text layer and fails as a
    // short record.
    std::string twoPads = good.substr(0, 306) + "==";

    // Each row breaks one thing. The differing messages show which check refused it: text length,
    // base-64 decoding, decoded size or record fields.
    struct Row {
        const char* name;
        std::string text;
        const char* error;
    } rows[] = {
        {"307 characters", good.substr(0, 307), "Unexpected input size for ECDH token"},
        {"309 characters", good + "A", "Unexpected input size for ECDH token"},
        {"no padding", noPad, "Provided output buffer is too small"},
        {"two pads", twoPads, "Invalid Token"},
        {"misplaced pad", good.substr(0, 305) + "=A=", "Unexpected base-64 data"},
        {"magic", withByte(0, 'D'), "Invalid ECDH token"},
        {"length byte", withByte(6, 229), "Invalid ECDH token"},
        {"version", withByte(9, 2), "Invalid ECDH token"},
        {"key length 129", withByte(66, 129), "Invalid ECDH token"},
        {"key length 200", withByte(66, 200), "Invalid ECDH token"},
        {"key length 255", withByte(66, 255), "Invalid ECDH token"},
    };
    // The expected key and expiry are the same for every row, because no refused token may leave a
    // trace for the next.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(thrown([&] { read(reader, r.text); }), r.error);
        EXPECT_EQ(bytesOf(reader.peerKeyMaterial().publicKey), bytesOf(writer.localKeyMaterial().publicKey));
        EXPECT_EQ(reader.peerExpiresAt(0), 2'000'000'000);
    }

    // A length of exactly 128 fits its room and is read.
    read(reader, withByte(66, 128));
    // The writer's key has 91 bytes, so the other 37 are whatever followed it in the record.
    // Reading checks the length but does not parse the key.
    EXPECT_EQ(reader.peerKeyMaterial().publicKey.size(), 128u);
}

// Builds a record without the writer, so that a mistake shared by writeToken() and readToken()
// cannot hide.
TEST(ECDHContextTest, HandMadeUnscrambledRecordIsAccepted)
{
    // Bytes not set below keep 0xee, among them the gaps between fields such as 46 and 55. The
    // reader must not insist on a value there.
    Bytes r(230, 0xee);
    r[0] = 'C', r[1] = 'S', r[2] = 'V', r[3] = 'T';
    r[6] = 230;
    r[9] = 1;
    std::fill(r.begin() + 14, r.begin() + 46, 0x42);
    putI64(r, 47, 1000);
    putI64(r, 56, -1);
    // Three bytes are no usable public key, yet the token is read, and only these three are taken
    // from the 128-byte room.
    r[66] = 3;
    r[67] = 0x30, r[68] = 0x01, r[69] = 0x00;
    r[195] = 0;
    ECDHContext reader;
    // A scramble byte of 0 leaves the record as it is, and is as valid as any other.
    read(reader, tokenOf(r, 0x00));
    EXPECT_EQ(bytesOf(reader.peerKeyMaterial().mixValue), Bytes(32, 0x42));
    EXPECT_EQ(toHex(reader.peerKeyMaterial().publicKey.span()), "300100");
    EXPECT_EQ(reader.peerCreatedAt(), 1000);
    EXPECT_EQ(reader.peerExpiresAt(0), -1);
}

// importState() takes sizes that do not fit a token; they are refused only when the value is used.
TEST(ECDHContextTest, WriteRefusesOversizedFields)
{
    ECDHContext context;
    svcrypto::ECDHContextState state;
    state.publicKey.assign(Bytes(129, 1));
    context.importState(state);
    EXPECT_EQ(thrown([&] { context.writeToken(); }), "Invalid buffer size for ECDH token data");
    // The key goes back to a size that fits, so the next failure can only come from the 33-byte
    // mix value.
    state.publicKey.assign(Bytes(91, 1));
    state.mixValue.assign(Bytes(33, 1));
    context.importState(state);
    EXPECT_EQ(thrown([&] { context.writeToken(); }), "Invalid buffer size for ECDH token data");
    // 31 bytes are not too long, but the XOR behind mixValue() needs buffers of equal size.
    state.mixValue.assign(Bytes(31, 1));
    context.importState(state);
    EXPECT_EQ(thrown([&] { context.mixValue(); }), "Incompatible buffer sizes");
}

// The margin is added to the expiry. At either end of the 64-bit range the sum must stay at the
// limit, since wrapping would turn a context that never expires into an expired one.
TEST(ECDHContextTest, ExpiryWithMarginSaturates)
{
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto Min = std::numeric_limits<std::int64_t>::min();
    ECDHContext context;
    context.start(Max);
    EXPECT_EQ(context.expiresAt(10), Max);
    EXPECT_FALSE(context.isExpired(10));
    context.start(Min);
    EXPECT_EQ(context.expiresAt(-10), Min);
    EXPECT_TRUE(context.isExpired(-10));
    // A margin pointing away from the limit is added as usual.
    EXPECT_EQ(context.expiresAt(10), Min + 10);

    ECDHContext writer, reader;
    prepare(writer, Max);
    read(reader, writer.writeToken());
    EXPECT_EQ(reader.peerExpiresAt(10), Max);
    EXPECT_FALSE(reader.isPeerExpired(10));
}

// With a margin of 10, an expiry of now - 10 lands exactly on now and still counts as valid, while
// now - 11 lands one second earlier and is expired.
TEST(ECDHContextTest, PeerExpiryBoundaryWithMargin)
{
    auto& clock = svcrypto::TimeDriver::instance();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::int64_t now = clock.now();
        ECDHContext atEdge, past, reader;
        prepare(atEdge, now - 10);
        prepare(past, now - 11);
        read(reader, atEdge.writeToken());
        const bool edge = reader.isPeerExpired(10);
        read(reader, past.writeToken());
        const bool late = reader.isPeerExpired(10);
        // Both answers are judged only if the clock still shows the starting second; otherwise the
        // edge token may rightly have expired meanwhile.
        if (clock.now() != now)
            continue; // the second changed under the test: ask again
        EXPECT_FALSE(edge);
        EXPECT_TRUE(late);
        return;
    }
    FAIL() << "the clock never stood still for one check";
}

// A context that starts a new exchange agrees with its new keys and the new peer, not with what it parsed before.
TEST(ECDHContextTest, ANewExchangeDerivesFromTheNewKeys)
{
    ECDHContext client, first, second;
    prepare(client, 2'000'000'000);
    prepare(first, 2'000'000'000);
    prepare(second, 2'000'000'000);
    read(client, first.writeToken());
    client.deriveSessionKey("status", 6);

    client.generateKeys();
    read(client, second.writeToken());
    // This token must be written after generateKeys(), or the second peer would derive from the
    // client's old public key.
    read(second, client.writeToken());
    client.deriveSessionKey("status", 6);
    second.deriveSessionKey("status", 6);
    EXPECT_EQ(toHex(client.sessionKey().bytes()), toHex(second.sessionKey().bytes()));
}

TEST(ECDHContextTest, StateCarriesKeysAndIdentifiersAcrossContexts)
{
    ECDHContext first, peer;
    const Identifier id = identifier(9);
    prepare(first, 2'000'000'000, &id);
    prepare(peer, 2'000'000'000);
    read(first, peer.writeToken());
    svcrypto::ECDHContextState state;
    first.exportState(state);
    EXPECT_EQ(state.privateKey.size(), 138u);

    ECDHContext resumed;
    resumed.importState(state);
    EXPECT_EQ(bytesOf(resumed.localKeyMaterial().privateKey), bytesOf(first.localKeyMaterial().privateKey));
    EXPECT_EQ(bytesOf(resumed.localKeyMaterial().publicKey), bytesOf(first.localKeyMaterial().publicKey));
    EXPECT_EQ(bytesOf(resumed.localKeyMaterial().mixValue), bytesOf(first.localKeyMaterial().mixValue));
    EXPECT_EQ(resumed.localIdentifier(), id);
    EXPECT_EQ(resumed.peerIdentifier(), first.peerIdentifier());
    // Neither the times nor the peer's key material travel in the state, so a resumed context has
    // to read the peer's token again before it can derive.
    EXPECT_EQ(resumed.createdAt(), 0);
    EXPECT_TRUE(resumed.peerKeyMaterial().publicKey.empty());

    // The resumed side derives what the original would.
    read(resumed, peer.writeToken());
    // The peer reads the original's token, not one from the resumed context. The derived keys
    // still match because both hold the same key pair and mix value.
    read(peer, first.writeToken());
    resumed.deriveSessionKey("x", 1);
    peer.deriveSessionKey("x", 1);
    EXPECT_EQ(toHex(resumed.sessionKey().bytes()), toHex(peer.sessionKey().bytes()));
}

// A saved state brings the exporting side's parsed key along, but bytes changed after the export are what counts.
TEST(ECDHContextTest, StateKeysChangedAfterTheExportAreParsedAgain)
{
    ECDHContext first, other, peer;
    prepare(first, 2'000'000'000);
    prepare(other, 2'000'000'000);
    prepare(peer, 2'000'000'000);
    read(first, peer.writeToken());
    // Deriving makes the first context use its private key, so there is a parsed form for the
    // export to bring along.
    first.deriveSessionKey("x", 1);
    svcrypto::ECDHContextState state, otherState;
    first.exportState(state);
    other.exportState(otherState);
    // All three fields are swapped for those of the other context, leaving a consistent set of
    // bytes that no longer belongs to the key parsed before.
    state.privateKey.assign(otherState.privateKey);
    state.publicKey.assign(otherState.publicKey);
    state.mixValue.assign(otherState.mixValue);

    ECDHContext resumed;
    resumed.importState(state);
    read(resumed, peer.writeToken());
    // The peer gets the other context's token, so the two results agree only if the resumed side
    // derives from the swapped bytes.
    read(peer, other.writeToken());
    resumed.deriveSessionKey("x", 1);
    peer.deriveSessionKey("x", 1);
    EXPECT_EQ(toHex(resumed.sessionKey().bytes()), toHex(peer.sessionKey().bytes()));
}

TEST(ECDHContextTest, DerivingWithoutKeysFailsAndKeepsNoKey)
{
    ECDHContext context;
    // Only the start of the message is compared, as the rest is not fixed here.
    EXPECT_TRUE(thrown([&] { context.deriveSessionKey("x", 1); }).starts_with("Cannot create PKey "));
    EXPECT_FALSE(context.sessionKey());
}

} // namespace
