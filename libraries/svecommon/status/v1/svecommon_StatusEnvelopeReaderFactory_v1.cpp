#include "svecommon/status/v1/svecommon_StatusEnvelopeReaderFactory_v1.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeReader_v1.h"

#include "svenvelope/svenvelope_WireConstants.h"

namespace svecommon::v1 {

std::string StatusEnvelopeReaderFactory_v1::envelopeType() const { return svenvelope::wire::StatusEnvelopeType.reveal().str(); }

std::unique_ptr<svenvelope::IEnvelopeReader> StatusEnvelopeReaderFactory_v1::createReader(std::uint32_t version) const
{
    if (version != svenvelope::wire::StatusEnvelopeVersion)
        return nullptr;
    return std::make_unique<StatusEnvelopeReader_v1>();
}

} // namespace svecommon::v1
