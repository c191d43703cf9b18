#pragma once
// The key-agreement state between this side and its peer: a P-256 key pair and a 32-byte mix value per side, the
// times and identifiers each side announces in its ECDH token, and the AES-256 session key both derive.
// Embedded in its endpoint, never copied; one thread at a time.
//
// Token, 230 bytes before scrambling (integers little-endian): 0 "CSVT", 6 length 230, 9 version 1, 10 scramble
// byte, 14 mix value (32), 47 createdAt (i64), 56 expiresAt (i64), 66 public-key length n <= 128, 67 public key
// (128-byte room), 195 local-identifier flag, 196 its bytes, 212 peer-identifier flag, 213 its bytes; every other
// byte random. Every byte but 10 is XORed with byte 10, then the record goes out as 308 base-64 characters.

#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_ECDHContextState.h"
#include "svcrypto/svcrypto_ECDHKeyMaterial.h"
#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace svcrypto {

class ECDHContext {
public:
    static constexpr std::size_t TokenSize = 230;
    static constexpr std::size_t TokenTextSize = 308;
    static constexpr std::size_t MaxPublicKeySize = 128;

    ECDHContext() = default;
    ~ECDHContext();
    ECDHContext(const ECDHContext&) = delete;
    ECDHContext& operator=(const ECDHContext&) = delete;

    // createdAt becomes the time driver's now, expiresAt the given absolute time.
    void start(std::int64_t expiresAt);
    void setLocalIdentifier(const Identifier& identifier);
    // A new key pair and mix value for this side.
    void generateKeys();

    // The 308-character token of this side. CryptoException "Invalid buffer size for ECDH token data" when the
    // public key exceeds 128 bytes or the mix value 32.
    std::string writeToken() const;
    // Takes in the peer's token; on any failure nothing changes. CryptoException "Unexpected input size for ECDH
    // token", "Invalid Token", "Invalid ECDH token" (also for a public-key length beyond its room), or the
    // base-64 decoder's errors.
    void readToken(const char* text, std::size_t len);

    // The session key from the local private key, the peer public key, the XOR of the mix values and info.
    void deriveSessionKey(const char* info, std::size_t len);
    // Local mix value XOR peer mix value: the additional data of the session. "Incompatible buffer sizes" unless
    // both are 32 bytes.
    MixedBuffer<32> mixValue() const;

    // expiresAt plus margin, saturating at the ends of the 64-bit range.
    std::int64_t expiresAt(std::int64_t margin) const noexcept;
    // True when expiresAt plus margin lies before the time driver's now.
    bool isExpired(std::int64_t margin) const;
    std::int64_t peerExpiresAt(std::int64_t margin) const noexcept;
    bool isPeerExpired(std::int64_t margin) const;

    void exportState(ECDHContextState& state) const;
    // Local key material (with the key the state kept parsed) and both identifiers from the state; times, peer
    // side and session key stay.
    void importState(const ECDHContextState& state);

    std::int64_t createdAt() const noexcept { return createdAt_; }
    std::int64_t peerCreatedAt() const noexcept { return peerCreatedAt_; }
    const ECDHKeyMaterial& localKeyMaterial() const noexcept { return local_; }
    const ECDHKeyMaterial& peerKeyMaterial() const noexcept { return peer_; }
    const Identifier& localIdentifier() const noexcept { return localIdentifier_; }
    const Identifier& peerIdentifier() const noexcept { return peerIdentifier_; }
    const AESKey& sessionKey() const noexcept { return sessionKey_; }

private:
    std::int64_t createdAt_ = 0;
    std::int64_t expiresAt_ = 0;
    ECDHKeyMaterial local_;
    Identifier localIdentifier_;
    std::int64_t peerCreatedAt_ = 0;
    std::int64_t peerExpiresAt_ = 0;
    ECDHKeyMaterial peer_;
    Identifier peerIdentifier_;
    AESKey sessionKey_;
};

} // namespace svcrypto
