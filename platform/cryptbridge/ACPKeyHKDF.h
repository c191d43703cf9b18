#pragma once

#include <cstdint>
#include <span>

#include "cryptbridge/ACData.h"
#include "cryptbridge/HmacSha256.h"

namespace PlatformCryptBridge {

// The building block of the library's counter-mode key derivation: each step is one independent HMAC-SHA-256 under
// the key given at creation. One thread at a time: each step runs on the one keyed state, restarted for it.
class ACPKeyHKDF {
public:
    ACPKeyHKDF() = delete;
    explicit ACPKeyHKDF(std::span<const std::uint8_t> key) noexcept : m_state(key) {}
    ACPKeyHKDF(const ACPKeyHKDF&) = delete;
    ACPKeyHKDF& operator=(const ACPKeyHKDF&) = delete;

    // 32 bytes; empty only when libcrypto could not run HMAC at all.
    ACData step(std::span<const std::uint8_t> data) const;
    // The same into 32 bytes of the caller; false when libcrypto failed.
    bool stepInto(std::span<const std::uint8_t> data, std::uint8_t* out) const noexcept;

private:
    // Steps leave no trace in it, so they count as reading the key.
    mutable HmacSha256 m_state;
};

} // namespace PlatformCryptBridge
