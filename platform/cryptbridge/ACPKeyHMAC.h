#pragma once

#include <cstdint>
#include <span>

#include "cryptbridge/ACData.h"
#include "cryptbridge/HmacSha256.h"

namespace PlatformCryptBridge {

// A running HMAC-SHA-256 keyed at creation. finalizeMAC works on a copy, so it may be asked again and later updates
// continue the same message. One thread at a time.
class ACPKeyHMAC {
public:
    ACPKeyHMAC() = delete;
    explicit ACPKeyHMAC(std::span<const std::uint8_t> key) noexcept : m_state(key) {}
    ACPKeyHMAC(const ACPKeyHMAC&) = delete;
    ACPKeyHMAC& operator=(const ACPKeyHMAC&) = delete;

    void updateMAC(std::span<const std::uint8_t> data) noexcept;
    // 32 bytes; empty only when libcrypto could not run HMAC at all.
    ACData finalizeMAC() const;

private:
    HmacSha256 m_state;
};

} // namespace PlatformCryptBridge
