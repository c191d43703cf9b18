/*
 * Runs each step as one HMAC-SHA-256 on the keyed state, with step wrapping stepInto.
 */
#include "cryptbridge/ACPKeyHKDF.h"

#include <openssl/err.h>

namespace PlatformCryptBridge {

ACData ACPKeyHKDF::step(std::span<const std::uint8_t> data) const
{
    ACData out(HmacSha256::Size);
    if (!stepInto(data, out.data())) {
        out.clear();
    }
    return out;
}

bool ACPKeyHKDF::stepInto(std::span<const std::uint8_t> data, std::uint8_t* out) const noexcept
{
    if (!m_state.once(data, out)) {
        // Failure is told by the result alone, so no stale error stays queued.
        ERR_clear_error();
        return false;
    }
    return true;
}

} // namespace PlatformCryptBridge
