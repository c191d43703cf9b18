#pragma once
// The complete record of a status element, opened from its seal: the element's values and the six buffers as
// they stood when it was sealed. It can hold a private key: its buffers wipe themselves. One thread at a time.

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstdint>
#include <string_view>

namespace svecommon {

struct StatusRecord {
    std::uint32_t kind = 0; // of the element the record was opened from
    std::uint64_t format = 0;
    std::uint32_t value = 0;
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
    svcrypto::Identifier first;
    svcrypto::Identifier second;
    svcrypto::MixedBuffer<256> key;       // private key (DER) of a source or target, public key of a received step
    svcrypto::MixedBuffer<256> data;      // the bytes the step signed
    svcrypto::MixedBuffer<256> signature; // DER ECDSA signature
    svcrypto::MixedBuffer<256> recordKey;
    svcrypto::MixedBuffer<256> sealedKey;
    svcrypto::MixedBuffer<256> previousSeal;

    // The signed bytes as text: the status document of a committing record.
    std::string_view text() const noexcept { return {reinterpret_cast<const char*>(data.data()), data.size()}; }
};

} // namespace svecommon
