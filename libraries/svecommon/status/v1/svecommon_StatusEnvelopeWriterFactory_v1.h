#pragma once
// Writes status envelopes of version 1. Shared by counted reference; any thread.

#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"

namespace svecommon::v1 {

class StatusEnvelopeWriterFactory_v1 final : public svenvelope::IEnvelopeWriterFactory {
public:
    std::uint32_t version() const override;
    std::string envelopeType() const override;
    std::unique_ptr<svenvelope::IEnvelopeWriter> createWriter(std::uint32_t version,
                                                              svenvelope::ElementList& elements) const override;
};

} // namespace svecommon::v1
