#pragma once
// Reads status envelopes of version 1. Shared by counted reference; any thread.

#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"

namespace svecommon::v1 {

class StatusEnvelopeReaderFactory_v1 final : public svenvelope::IEnvelopeReaderFactory {
public:
    std::string envelopeType() const override;
    std::unique_ptr<svenvelope::IEnvelopeReader> createReader(std::uint32_t version) const override;
};

} // namespace svecommon::v1
