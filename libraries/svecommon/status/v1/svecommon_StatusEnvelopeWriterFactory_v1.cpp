#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeWriter_v1.h"

#include "svenvelope/svenvelope_WireConstants.h"

namespace svecommon::v1 {

std::uint32_t StatusEnvelopeWriterFactory_v1::version() const { return svenvelope::wire::StatusEnvelopeVersion; }

std::string StatusEnvelopeWriterFactory_v1::envelopeType() const { return svenvelope::wire::StatusEnvelopeType.reveal().str(); }

std::unique_ptr<svenvelope::IEnvelopeWriter> StatusEnvelopeWriterFactory_v1::createWriter(
    std::uint32_t version, svenvelope::ElementList& elements) const
{
    if (version != svenvelope::wire::StatusEnvelopeVersion)
        return nullptr;
    return std::make_unique<StatusEnvelopeWriter_v1>(std::move(elements));
}

} // namespace svecommon::v1
