#pragma once
// The element of the secure status check: a step of the exchange with its values, identifiers and signed data,
// and a sealed record from which the complete status can be worked out.

#include "svecommon/svecommon_StatusRecord.h"

#include "svenvelope/svenvelope_EnvelopeElement.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstdint>

namespace svecommon {

class StatusEnvelopeElement : public svenvelope::EnvelopeElement {
public:
    // Result codes of statusRecord.
    static constexpr int RecordComplete = 0;
    static constexpr int RecordFailed = 11;

    ~StatusEnvelopeElement() override;

    virtual std::uint32_t value() const = 0;
    // Start and end of validity, in seconds of the time driver.
    virtual std::int64_t startsAt() const = 0;
    virtual std::int64_t endsAt() const = 0;
    virtual svcrypto::Identifier firstIdentifier() const = 0;
    virtual svcrypto::Identifier secondIdentifier() const = 0;
    // The signature of the step.
    virtual svcrypto::ByteRange data() const = 0;
    // Opens the sealed record into out (RecordComplete) or answers RecordFailed, out untouched. Never throws.
    virtual int statusRecord(StatusRecord& out) const noexcept = 0;
};

} // namespace svecommon
