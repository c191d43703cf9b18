/*
 * Feeds a running HMAC-SHA-256 and reads its tag without ending the message.
 */
#include "cryptbridge/ACPKeyHMAC.h"

#include <openssl/err.h>

namespace PlatformCryptBridge {

void ACPKeyHMAC::updateMAC(std::span<const std::uint8_t> data) noexcept
{
    if (!m_state.update(data)) {
        ERR_clear_error();
    }
}

ACData ACPKeyHMAC::finalizeMAC() const
{
    ACData tag(HmacSha256::Size);
    if (!m_state.peek(tag.data())) {
        ERR_clear_error();
        // Emptied, so that unfinished bytes cannot pass for a tag.
        tag.clear();
    }
    return tag;
}

} // namespace PlatformCryptBridge
