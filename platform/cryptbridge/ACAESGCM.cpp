#include "cryptbridge/ACAESGCM.h"

#include <openssl/err.h>

#include "cryptbridge/OpenSSLFailure.h"

namespace PlatformCryptBridge {

namespace {

const char* cipherName(std::size_t keySize) noexcept
{
    switch (keySize) {
    case 16:
        return "AES-128-GCM";
    case 24:
        return "AES-192-GCM";
    case 32:
        return "AES-256-GCM";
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

bool feedAad(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> aad)
{
    while (!aad.empty()) {
        std::size_t n = aad.size() < Piece ? aad.size() : Piece;
        int outl = 0;
        if (EVP_CipherUpdate(ctx, nullptr, &outl, aad.data(), static_cast<int>(n)) != 1) {
            return false;
        }
        aad = aad.subspan(n);
    }
    return true;
}

bool feedData(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> in, std::uint8_t* out)
{
    while (!in.empty()) {
        std::size_t n = in.size() < Piece ? in.size() : Piece;
        int outl = 0;
        if (EVP_CipherUpdate(ctx, out, &outl, in.data(), static_cast<int>(n)) != 1
            || static_cast<std::size_t>(outl) != n) {
            return false;
        }
        in = in.subspan(n);
        out += n;
    }
    return true;
}

// Gives the keyed context the message's nonce and direction, then the additional data.
bool begin(EVP_CIPHER_CTX* ctx, bool encrypting, std::span<const std::uint8_t> rawNonce,
           std::span<const std::uint8_t> aad)
{
    return ctx != nullptr && EVP_CipherInit_ex2(ctx, nullptr, nullptr, rawNonce.data(), encrypting ? 1 : 0, nullptr) == 1
           && feedAad(ctx, aad);
}

} // namespace

ACAESGCM::ACAESGCM(std::span<const std::uint8_t> key) noexcept
{
    const char* name = cipherName(key.size());
    if (name == nullptr) {
        return;
    }
    m_keyValid = true;
    // Fetched once here rather than implicitly at every message; the context keeps its own reference.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    m_ctx = EVP_CIPHER_CTX_new();
    if (cipher == nullptr || m_ctx == nullptr
        || EVP_CipherInit_ex2(m_ctx, cipher, key.data(), nullptr, 1, nullptr) != 1) {
        // Every message then fails as libcrypto's failure.
        EVP_CIPHER_CTX_free(m_ctx);
        m_ctx = nullptr;
    }
    EVP_CIPHER_free(cipher);
    ERR_clear_error();
}

ACAESGCM::~ACAESGCM()
{
    EVP_CIPHER_CTX_free(m_ctx);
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
    int outl = 0;
    std::uint8_t end[16];
    if (!begin(m_ctx, true, rawNonce, aad) || !feedData(m_ctx, plaintext, ciphertext.data())
        || EVP_EncryptFinal_ex(m_ctx, end, &outl) != 1 || outl != 0
        || EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag.data()) != 1) {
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
    if (!begin(m_ctx, false, rawNonce, aad)) {
        failWithOpenSSL(error, "AES-GCM decryption failed");
        return false;
    }
    // The plaintext is written before the tag is checked: whatever went out is wiped when the check fails.
    int outl = 0;
    std::uint8_t end[16];
    if (!feedData(m_ctx, ciphertext, plaintext.data())
        || EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize),
                               const_cast<std::uint8_t*>(tag.data()))
               != 1
        || EVP_DecryptFinal_ex(m_ctx, end, &outl) <= 0 || outl != 0) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        failWithFramework(error, "AES-GCM authentication failure");
        return false;
    }
    return true;
}

} // namespace PlatformCryptBridge
