// The key-agreement context and its ECDH token.
#include "svcrypto/svcrypto_ECDHContext.h"

#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_Ops.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_TimeDriver.h"

#include <array>

namespace svcrypto {

namespace {

constexpr std::uint8_t Magic[4] = {'C', 'S', 'V', 'T'};
constexpr std::size_t LengthAt = 6;
constexpr std::size_t VersionAt = 9;
constexpr std::size_t ScrambleAt = 10;
constexpr std::size_t MixAt = 14;
constexpr std::size_t MixSize = 32;
constexpr std::size_t CreatedAt = 47;
constexpr std::size_t ExpiresAt = 56;
constexpr std::size_t KeyLengthAt = 66;
constexpr std::size_t KeyAt = 67;
constexpr std::size_t LocalFlagAt = 195;
constexpr std::size_t PeerFlagAt = 212;
constexpr std::uint8_t Version = 1;

// A token record on the stack, wiped however the operation ends.
struct Record {
    std::array<std::uint8_t, ECDHContext::TokenSize> bytes{};
    ~Record() { secureZero(bytes.data(), bytes.size()); }
};

void scramble(std::uint8_t* r) noexcept
{
    const std::uint8_t s = r[ScrambleAt];
    for (std::size_t i = 0; i < ECDHContext::TokenSize; ++i)
        if (i != ScrambleAt)
            r[i] ^= s;
}

void putI64(std::uint8_t* p, std::int64_t value) noexcept
{
    storeLittleEndian(p, static_cast<std::uint64_t>(value));
}

std::int64_t getI64(const std::uint8_t* p) noexcept
{
    return static_cast<std::int64_t>(loadLittleEndian<std::uint64_t>(p));
}

void putIdentifier(std::uint8_t* at, const Identifier& identifier) noexcept
{
    if (identifier.isSet()) {
        at[0] = 1;
        copyBytes(at + 1, identifier.bytes().data(), 16);
    } else {
        at[0] = 0;
    }
}

} // namespace

ECDHContext::~ECDHContext()
{
    sessionKey_.release();
    local_.wipe();
    peer_.wipe();
}

void ECDHContext::start(std::int64_t expiresAt)
{
    createdAt_ = TimeDriver::instance().now();
    expiresAt_ = expiresAt;
}

void ECDHContext::setLocalIdentifier(const Identifier& identifier) { localIdentifier_ = identifier; }

void ECDHContext::generateKeys()
{
    ECDHKeyMaterial fresh;
    PKey pair;
    pair.generate(PKeyType::ECDH);
    pair.exportPrivateDER(fresh.privateKey);
    pair.exportPublicDER(fresh.publicKey);
    fresh.mixValue.resize(MixSize);
    randomBytes(fresh.mixValue.data(), MixSize);
    local_.privateKey = fresh.privateKey;
    local_.publicKey = fresh.publicKey;
    local_.mixValue = fresh.mixValue;
    // The pair stays parsed for the agreement, which would otherwise import it back from its DER.
    local_.parsed.keepPrivate(pair, local_.privateKey.span());
}

std::string ECDHContext::writeToken() const
{
    if (local_.publicKey.size() > MaxPublicKeySize || local_.mixValue.size() > MixSize)
        SVCORE_THROW(CryptoException, "Invalid buffer size for ECDH token data");
    Record record;
    std::uint8_t* r = record.bytes.data();
    randomBytes(r, TokenSize);
    copyBytes(r, Magic, sizeof Magic);
    r[LengthAt] = static_cast<std::uint8_t>(TokenSize);
    r[VersionAt] = Version;
    copyBytes(r + MixAt, local_.mixValue.data(), local_.mixValue.size());
    putI64(r + CreatedAt, createdAt_);
    putI64(r + ExpiresAt, expiresAt_);
    r[KeyLengthAt] = static_cast<std::uint8_t>(local_.publicKey.size());
    copyBytes(r + KeyAt, local_.publicKey.data(), local_.publicKey.size());
    putIdentifier(r + LocalFlagAt, localIdentifier_);
    putIdentifier(r + PeerFlagAt, peerIdentifier_);
    scramble(r);

    MixedBuffer<TokenTextSize> text;
    base64Encode(r, TokenSize, text);
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

void ECDHContext::readToken(const char* text, std::size_t len)
{
    if (len != TokenTextSize)
        SVCORE_THROW(CryptoException, "Unexpected input size for ECDH token");
    Record record;
    std::uint8_t* r = record.bytes.data();
    if (base64Decode(text, len, r, TokenSize) != TokenSize)
        SVCORE_THROW(CryptoException, "Invalid Token");
    scramble(r);
    if (compareBytes(r, Magic, sizeof Magic) != 0 || r[LengthAt] != TokenSize || r[VersionAt] != Version)
        SVCORE_THROW(CryptoException, "Invalid ECDH token");
    // The length byte can say up to 255, but the key has only 128 bytes of room inside the record.
    const std::size_t keyLength = r[KeyLengthAt];
    if (keyLength > MaxPublicKeySize)
        SVCORE_THROW(CryptoException, "Invalid ECDH token");

    Identifier peerIdentifier;
    if (r[LocalFlagAt] != 0)
        peerIdentifier.fromBytes(r + LocalFlagAt + 1);
    MixedBuffer<256> publicKey;
    publicKey.assign(r + KeyAt, keyLength);

    // Nothing below can fail: the peer side changes all at once.
    peerCreatedAt_ = getI64(r + CreatedAt);
    peerExpiresAt_ = getI64(r + ExpiresAt);
    peerIdentifier_ = peerIdentifier;
    peer_.publicKey = std::move(publicKey);
    peer_.mixValue.assign(r + MixAt, MixSize);
}

void ECDHContext::deriveSessionKey(const char* info, std::size_t len)
{
    MixedBuffer<32> derived;
    ecdhDerive(local_, peer_, {reinterpret_cast<const std::uint8_t*>(info), info ? len : 0}, derived);
    sessionKey_.fromBytes(derived.span());
}

MixedBuffer<32> ECDHContext::mixValue() const
{
    MixedBuffer<32> mix;
    mix.resize(MixSize);
    xorBuffers(local_.mixValue.span(), peer_.mixValue.span(), mix.span());
    return mix;
}

std::int64_t ECDHContext::expiresAt(std::int64_t margin) const noexcept { return saturatingAdd(expiresAt_, margin); }

bool ECDHContext::isExpired(std::int64_t margin) const { return expiresAt(margin) < TimeDriver::instance().now(); }

std::int64_t ECDHContext::peerExpiresAt(std::int64_t margin) const noexcept
{
    return saturatingAdd(peerExpiresAt_, margin);
}

bool ECDHContext::isPeerExpired(std::int64_t margin) const
{
    return peerExpiresAt(margin) < TimeDriver::instance().now();
}

void ECDHContext::exportState(ECDHContextState& state) const
{
    state.privateKey.assign(local_.privateKey);
    state.publicKey.assign(local_.publicKey);
    state.mixValue.assign(local_.mixValue);
    state.localIdentifier = localIdentifier_;
    state.peerIdentifier = peerIdentifier_;
    state.parsed.sharePrivate(local_.parsed);
}

void ECDHContext::importState(const ECDHContextState& state)
{
    local_.privateKey.assign(state.privateKey);
    local_.publicKey.assign(state.publicKey);
    local_.mixValue.assign(state.mixValue);
    local_.parsed.release();
    local_.parsed.sharePrivate(state.parsed);
    localIdentifier_ = state.localIdentifier;
    peerIdentifier_ = state.peerIdentifier;
}

} // namespace svcrypto
