#include "cryptbridge/ACAESGCM.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <openssl/evp.h>

#include "cryptbridge/OpenSSLFailure.h"

namespace PlatformCryptBridge {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const EVP_CIPHER* cipherFor(std::size_t keySize) noexcept
{
    switch (keySize) {
    case 16:
        return EVP_aes_128_gcm();
    case 24:
        return EVP_aes_192_gcm();
    case 32:
        return EVP_aes_256_gcm();
    default:
        return nullptr;
    }
}

// The checks both directions make first, in this order.
bool checkKeyAndNonce(bool keyValid, std::span<const std::uint8_t> rawNonce, ACError* error)
{
    if (!keyValid) {
        failWithFramework(error, "Invalid AES key size");
        return false;
    }
    if (rawNonce.size() != ACAESGCM::NonceSize) {
        failWithFramework(error, "Invalid GCM nonce size");
        return false;
    }
    return true;
}

// libcrypto counts in int; longer inputs go through in pieces.
constexpr std::size_t Piece = std::size_t{1} << 30;

bool feedAad(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> aad, bool encrypting)
{
    while (!aad.empty()) {
        std::size_t n = aad.size() < Piece ? aad.size() : Piece;
        int outl = 0;
        int ok = encrypting ? EVP_EncryptUpdate(ctx, nullptr, &outl, aad.data(), static_cast<int>(n))
                            : EVP_DecryptUpdate(ctx, nullptr, &outl, aad.data(), static_cast<int>(n));
        if (ok != 1) {
            return false;
        }
        aad = aad.subspan(n);
    }
    return true;
}

bool feedData(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> in, std::uint8_t* out, bool encrypting)
{
    while (!in.empty()) {
        std::size_t n = in.size() < Piece ? in.size() : Piece;
        int outl = 0;
        int ok = encrypting ? EVP_EncryptUpdate(ctx, out, &outl, in.data(), static_cast<int>(n))
                            : EVP_DecryptUpdate(ctx, out, &outl, in.data(), static_cast<int>(n));
        if (ok != 1 || static_cast<std::size_t>(outl) != n) {
            return false;
        }
        in = in.subspan(n);
        out += n;
    }
    return true;
}

} // namespace

ACAESGCM::ACAESGCM(std::span<const std::uint8_t> key) noexcept
{
    if (cipherFor(key.size()) != nullptr) {
        std::copy(key.begin(), key.end(), m_key.begin());
        m_keySize = key.size();
        m_keyValid = true;
    }
}

ACAESGCM::~ACAESGCM()
{
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

std::optional<ACAESCipherDataGCM> ACAESGCM::encrypt(std::span<const std::uint8_t> plaintext,
                                                    std::span<const std::uint8_t> rawNonce,
                                                    std::span<const std::uint8_t> aad, ACError* error) const
{
    ACData data(plaintext.size());
    ACData tag(TagSize);
    if (!encryptInto(plaintext, rawNonce, aad, data, tag, error)) {
        return std::nullopt;
    }
    return ACAESCipherDataGCM(std::move(data), std::move(tag));
}

std::optional<ACData> ACAESGCM::decrypt(std::span<const std::uint8_t> ciphertext,
                                        std::span<const std::uint8_t> rawNonce, std::span<const std::uint8_t> aad,
                                        std::span<const std::uint8_t> tag, ACError* error) const
{
    ACData plaintext(ciphertext.size());
    if (!decryptInto(ciphertext, rawNonce, aad, tag, plaintext, error)) {
        return std::nullopt;
    }
    return plaintext;
}

bool ACAESGCM::encryptInto(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> rawNonce,
                           std::span<const std::uint8_t> aad, std::span<std::uint8_t> ciphertext,
                           std::span<std::uint8_t> tag, ACError* error) const
{
    if (!checkKeyAndNonce(m_keyValid, rawNonce, error)) {
        return false;
    }
    if (ciphertext.size() != plaintext.size() || tag.size() != TagSize) {
        failWithFramework(error, "Invalid GCM output size");
        return false;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_EncryptInit_ex2(ctx.get(), cipherFor(m_keySize), m_key.data(), rawNonce.data(), nullptr) != 1
        || !feedAad(ctx.get(), aad, true) || !feedData(ctx.get(), plaintext, ciphertext.data(), true)) {
        failWithOpenSSL(error, "AES-GCM encryption failed");
        return false;
    }
    int outl = 0;
    std::uint8_t end[16];
    if (EVP_EncryptFinal_ex(ctx.get(), end, &outl) != 1 || outl != 0
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag.data()) != 1) {
        failWithOpenSSL(error, "AES-GCM encryption failed");
        return false;
    }
    return true;
}

bool ACAESGCM::decryptInto(std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t> rawNonce,
                           std::span<const std::uint8_t> aad, std::span<const std::uint8_t> tag,
                           std::span<std::uint8_t> plaintext, ACError* error) const
{
    if (!checkKeyAndNonce(m_keyValid, rawNonce, error)) {
        return false;
    }
    if (tag.size() != TagSize) {
        failWithFramework(error, "Invalid GCM tag size");
        return false;
    }
    if (plaintext.size() != ciphertext.size()) {
        failWithFramework(error, "Invalid GCM output size");
        return false;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_DecryptInit_ex2(ctx.get(), cipherFor(m_keySize), m_key.data(), rawNonce.data(), nullptr) != 1
        || !feedAad(ctx.get(), aad, false)) {
        failWithOpenSSL(error, "AES-GCM decryption failed");
        return false;
    }
    // The plaintext is written before the tag is checked: whatever went out is wiped when the check fails.
    bool ok = feedData(ctx.get(), ciphertext, plaintext.data(), false)
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize),
                                     const_cast<std::uint8_t*>(tag.data()))
                     == 1;
    int outl = 0;
    std::uint8_t end[16];
    if (ok) {
        ok = EVP_DecryptFinal_ex(ctx.get(), end, &outl) > 0 && outl == 0;
    }
    if (!ok) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        failWithFramework(error, "AES-GCM authentication failure");
        return false;
    }
    return true;
}

} // namespace PlatformCryptBridge
