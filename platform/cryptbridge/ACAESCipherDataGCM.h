#pragma once

#include "cryptbridge/ACData.h"

namespace PlatformCryptBridge {

// Result of an AES-GCM seal: the ciphertext, as long as the plaintext, and the 16-byte tag, apart; the nonce is not
// repeated. A value: any thread, one at a time.
class ACAESCipherDataGCM {
public:
    ACAESCipherDataGCM() = delete;
    ACAESCipherDataGCM(ACData data, ACData tag) noexcept : m_data(std::move(data)), m_tag(std::move(tag)) {}

    const ACData& data() const noexcept { return m_data; }
    const ACData& tag() const noexcept { return m_tag; }

private:
    ACData m_data;
    ACData m_tag;
};

} // namespace PlatformCryptBridge
