#pragma once
// P-256 keys for key agreement and signing behind one counted handle, and the library's key derivation and
// authentication functions. Key records never change after creation: one key may be used by several threads;
// one thread at a time per handle.
//
// Forms: private keys PKCS #8 DER, public keys SubjectPublicKeyInfo DER, signatures DER over SHA-256.

#include "svcrypto/svcrypto_ECDHKeyMaterial.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstdint>

namespace svcrypto {

enum class PKeyType : std::int32_t { None = -1, ECDH = 0, ECDSA = 1 };

struct PKeyImpl;

class PKey {
public:
    PKey() noexcept = default;
    PKey(const PKey& other) noexcept;
    PKey(PKey&& other) noexcept;
    PKey& operator=(const PKey& other) noexcept;
    PKey& operator=(PKey&& other) noexcept;
    ~PKey();

    // Each creator builds the new record first, so a failure leaves the handle as it was. Type None gives a
    // record without a key, which every later operation refuses. Failures: PlatformCryptException
    // "Cannot create PKey %s".
    void generate(PKeyType type);
    void fromPrivateDER(ByteRange der, PKeyType type);
    void fromPublicDER(ByteRange der, PKeyType type);

    // On failure out keeps its previous contents. PlatformCryptException "Invalid key" (empty handle or type
    // None), "Cannot export PKey %s", "Invalid key type", "Cannot sign data: %s".
    void exportPrivateDER(MixedBuffer<256>& out) const;
    void exportPublicDER(MixedBuffer<256>& out) const;
    void sign(ByteRange data, MixedBuffer<256>& out) const;
    // True or raises: a signature that does not match is PlatformCryptException "Cannot verify signature: %s".
    bool verify(ByteRange data, ByteRange signatureDER) const;

    void release() noexcept;
    // A handle is valid when it refers to a record, even one of type None.
    bool isValid() const noexcept { return impl_ != nullptr; }
    PKeyType type() const noexcept;

private:
    friend class ECDHParsedKeys;

    void adopt(PKeyImpl* impl) noexcept;

    PKeyImpl* impl_ = nullptr;
};

// Counter-mode derivation over HMAC-SHA-256 keyed by key: block i (from 1) is
// HMAC(key, u32le(i) || label || 00 || context || 00000000), concatenated and cut to the output length.
void hkdf(ByteRange key, ByteRange label, ByteRange context, MutableByteRange out);

// HMAC-SHA-256 of data under key; out becomes 32 bytes.
void hmacSha256(ByteRange key, ByteRange data, MixedBuffer<32>& out);

// PBKDF2-HMAC-SHA-256 filling all of out; PlatformCryptException "Cannot derive key using PBKDF2".
void pbkdf2Sha256(ByteRange password, ByteRange salt, std::uint32_t iterations, MutableByteRange out);

// The 32-byte session key of the local private key and the peer public key: hkdf keyed by their raw shared
// secret, with the XOR of the two mix values as label and context as context. Failures: "Cannot create PKey %s",
// "Cannot derive ECDH shared secret: %s", "Incompatible buffer sizes".
void ecdhDerive(const ECDHKeyMaterial& local, const ECDHKeyMaterial& peer, ByteRange context, MixedBuffer<32>& out);

} // namespace svcrypto
