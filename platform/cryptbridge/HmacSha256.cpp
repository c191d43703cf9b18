/*
 * Computes HMAC-SHA-256 tags through libcrypto's EVP_MAC interface. The constructor keys a context
 * and update() streams data into it. A tag then comes either from a duplicate, so that streaming
 * can go on, or from restarting the context for a single message. A failed set-up leaves the
 * context null, and update(), peek() and once() then return false.
 */
#include "cryptbridge/HmacSha256.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

namespace PlatformCryptBridge {

namespace {

// libcrypto refuses a null key pointer even with length 0.
const std::uint8_t EmptyKey[1] = {0};

constexpr std::size_t Piece = std::size_t{1} << 30;

bool feed(EVP_MAC_CTX* ctx, std::span<const std::uint8_t> data) noexcept
{
    while (!data.empty()) {
        std::size_t n = data.size() < Piece ? data.size() : Piece;
        if (EVP_MAC_update(ctx, data.data(), n) != 1) {
            return false;
        }
        data = data.subspan(n);
    }
    return true;
}

bool finish(EVP_MAC_CTX* ctx, std::uint8_t* out) noexcept
{
    std::size_t outl = 0;
    // `out` must have room for 32 bytes; a tag of another length counts as failure.
    return EVP_MAC_final(ctx, out, &outl, HmacSha256::Size) == 1 && outl == HmacSha256::Size;
}

} // namespace

HmacSha256::HmacSha256(std::span<const std::uint8_t> key) noexcept
{
    // Fetched once for the process (a fetched method may be shared by every thread): the derivations make several
    // states per message.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr) {
        return;
    }
    m_ctx = EVP_MAC_CTX_new(mac);
    if (m_ctx == nullptr) {
        return;
    }
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    const std::uint8_t* bytes = key.empty() ? EmptyKey : key.data();
    if (EVP_MAC_init(m_ctx, bytes, key.size(), params) != 1) {
        // Keeps the rule that a non-null context is a keyed one.
        EVP_MAC_CTX_free(m_ctx);
        m_ctx = nullptr;
    }
}

HmacSha256::~HmacSha256()
{
    EVP_MAC_CTX_free(m_ctx);
}

bool HmacSha256::update(std::span<const std::uint8_t> data) noexcept
{
    return m_ctx != nullptr && feed(m_ctx, data);
}

bool HmacSha256::peek(std::uint8_t* out) const noexcept
{
    if (m_ctx == nullptr) {
        return false;
    }
    // Finalising ends a context's run, so it is done on a duplicate.
    EVP_MAC_CTX* copy = EVP_MAC_CTX_dup(m_ctx);
    const bool ok = copy != nullptr && finish(copy, out);
    EVP_MAC_CTX_free(copy);
    return ok;
}

bool HmacSha256::once(std::span<const std::uint8_t> data, std::uint8_t* out) noexcept
{
    // A null key without parameters restarts the context with the key and digest set by the
    // constructor.
    return m_ctx != nullptr && EVP_MAC_init(m_ctx, nullptr, 0, nullptr) == 1 && feed(m_ctx, data) && finish(m_ctx, out);
}

} // namespace PlatformCryptBridge
