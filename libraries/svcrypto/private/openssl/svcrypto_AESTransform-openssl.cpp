// The CBC side of the AES engine: AES-CBC with PKCS #7 padding on libcrypto, fed in 128-byte pieces.
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include <openssl/evp.h>

namespace svcrypto {

// Owns the libcrypto cipher context of one engine. Copying is deleted because two owners would
// free the same context twice.
class AESTransform::Cryptor {
public:
    // A failed allocation leaves null here; cbcRun tests for it before use, and
    // EVP_CIPHER_CTX_free accepts null.
    Cryptor() : ctx_(EVP_CIPHER_CTX_new()) {}
    ~Cryptor() { EVP_CIPHER_CTX_free(ctx_); }
    Cryptor(const Cryptor&) = delete;
    Cryptor& operator=(const Cryptor&) = delete;

    EVP_CIPHER_CTX* ctx() const noexcept { return ctx_; }

private:
    // libcrypto wipes the key schedule when the context is freed or reset.
    EVP_CIPHER_CTX* ctx_;
};

namespace {

constexpr std::size_t Piece = 128;

// The key length alone picks the cipher, so 24 bytes mean AES-192. Any other length gives null,
// which cbcRun turns into its initialization failure.
const EVP_CIPHER* cbcFor(std::size_t keySize) noexcept
{
    switch (keySize) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

} // namespace

// Defined in this unit because Cryptor is complete only here. An engine that never ran CBC deletes
// null, which does nothing.
AESTransform::~AESTransform() { delete cryptor_; }

std::size_t AESTransform::cbcRun(bool encrypting, ByteRange key, const std::uint8_t* iv, ByteRange in,
                                 std::uint8_t* out)
{
    // Made by the first CBC run and kept for later ones; each run sets cipher, key, vector and
    // direction afresh.
    if (!cryptor_)
        cryptor_ = new Cryptor;
    EVP_CIPHER_CTX* ctx = cryptor_->ctx();
    const EVP_CIPHER* cipher = cbcFor(key.size());
    if (!ctx || !cipher || EVP_CipherInit_ex2(ctx, cipher, key.data(), iv, encrypting ? 1 : 0, nullptr) != 1)
        SVCORE_THROW(PlatformCryptException, "Cannot initialize CCCryptor");

    std::size_t produced = 0;
    int outl = 0;
    // Encrypting 300 bytes feeds 128, 128 and 44, yielding 288 bytes, and the final call adds a
    // padded block for 304.
    while (in.size() > Piece) {
        if (EVP_CipherUpdate(ctx, out + produced, &outl, in.data(), static_cast<int>(Piece)) != 1)
            SVCORE_THROW(PlatformCryptException, "Cannot update CCCryptor");
        produced += static_cast<std::size_t>(outl);
        in = in.subspan(Piece);
    }
    if (!in.empty()) {
        if (EVP_CipherUpdate(ctx, out + produced, &outl, in.data(), static_cast<int>(in.size())) != 1)
            SVCORE_THROW(PlatformCryptException, "Cannot update CCCryptor");
        produced += static_cast<std::size_t>(outl);
    }
    // Empty plaintext still gets a full 16-byte padding block here, while empty ciphertext fails.
    // On failure out may already hold deciphered bytes, which the caller's OutputGuard wipes.
    if (EVP_CipherFinal_ex(ctx, out + produced, &outl) != 1)
        SVCORE_THROW(PlatformCryptException, "Cannot finalize CCCryptor");
    return produced + static_cast<std::size_t>(outl);
}

} // namespace svcrypto
