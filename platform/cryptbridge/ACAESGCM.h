#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <openssl/evp.h>

#include "cryptbridge/ACAESCipherDataGCM.h"
#include "cryptbridge/ACData.h"
#include "cryptbridge/ACError.h"

namespace PlatformCryptBridge {

// AES-GCM under a key of 16, 24 or 32 bytes (AES-128, AES-192, AES-256), with a 12-byte nonce and a 16-byte tag
// only: shorter tags and other nonce sizes are refused, since libcrypto would otherwise accept truncated tags.
// The key is scheduled once, in a libcrypto context that each message only gives its nonce; libcrypto wipes it
// when the object goes. One thread at a time: the messages share that context.
class ACAESGCM {
public:
    static constexpr std::size_t NonceSize = 12;
    static constexpr std::size_t TagSize = 16;

    ACAESGCM() = delete;
    // A key of another size makes every operation fail with a framework error.
    explicit ACAESGCM(std::span<const std::uint8_t> key) noexcept;
    ~ACAESGCM();
    ACAESGCM(const ACAESGCM&) = delete;
    ACAESGCM& operator=(const ACAESGCM&) = delete;

    std::optional<ACAESCipherDataGCM> encrypt(std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> rawNonce,
                                              std::span<const std::uint8_t> aad, ACError* error) const;
    std::optional<ACData> decrypt(std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t> rawNonce,
                                  std::span<const std::uint8_t> aad, std::span<const std::uint8_t> tag,
                                  ACError* error) const;

    // The same, writing into the caller's storage, so that large messages are not copied a second time.
    // `ciphertext` and `plaintext` must be exactly as long as the input and may be the input itself; `tag` is 16
    // bytes. A failed open wipes what it had written of the plaintext.
    bool encryptInto(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> rawNonce,
                     std::span<const std::uint8_t> aad, std::span<std::uint8_t> ciphertext,
                     std::span<std::uint8_t> tag, ACError* error) const;
    bool decryptInto(std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t> rawNonce,
                     std::span<const std::uint8_t> aad, std::span<const std::uint8_t> tag,
                     std::span<std::uint8_t> plaintext, ACError* error) const;

private:
    bool m_keyValid = false;
    EVP_CIPHER_CTX* m_ctx = nullptr;
};

} // namespace PlatformCryptBridge
