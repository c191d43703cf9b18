#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <openssl/evp.h>

namespace PlatformCryptBridge {

// A keyed HMAC-SHA-256 state of libcrypto, shared by the HMAC and derivation objects. libcrypto keeps the key in
// the state and wipes it when the state is freed. One thread at a time.
class HmacSha256 {
public:
    static constexpr std::size_t Size = 32;

    // An empty state when libcrypto cannot make one; valid() then answers false.
    explicit HmacSha256(std::span<const std::uint8_t> key) noexcept;
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    bool valid() const noexcept { return m_ctx != nullptr; }
    bool update(std::span<const std::uint8_t> data) noexcept;
    // The tag of everything fed so far, computed on a copy of the state, which stays as it is.
    bool peek(std::uint8_t* out) const noexcept;
    // HMAC of `data` alone under the same key, on the state itself: whatever was fed before is dropped, and the
    // state is keyed afresh for the next one (libcrypto restarts from the keyed state it keeps, no copy needed).
    bool once(std::span<const std::uint8_t> data, std::uint8_t* out) noexcept;

private:
    EVP_MAC_CTX* m_ctx = nullptr;
};

} // namespace PlatformCryptBridge
