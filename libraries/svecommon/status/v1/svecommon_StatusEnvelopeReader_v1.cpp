#include "svecommon/status/v1/svecommon_StatusEnvelopeReader_v1.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svenvelope/svenvelope_SVEnvelopeException.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

namespace svecommon::v1 {

void StatusEnvelopeReader_v1::readHeader(svcrypto::JSONNode&, svenvelope::ElementList&) {}

void StatusEnvelopeReader_v1::readBody(svcrypto::JSONNode& body, svenvelope::ElementList& elements)
{
    svenvelope::ElementList read;
    std::size_t entries = 0;
    for (auto entry = body.begin(), end = body.end(); !(entry == end); ++entry) {
        if (++entries > MaxEntries)
            SVCORE_THROW(svenvelope::SVEnvelopeException, "Invalid response");
        const svcrypto::JSONNode object = *entry;
        // A format this reader does not know is left for a later one; so is an entry that names none.
        if (!object.isObject())
            continue;
        const auto format = svenvelope::integerBits(svenvelope::getMember(object, svenvelope::wire::ElementFormat));
        if (!format || *format != svenvelope::wire::ElementFormatVersion)
            continue;
        auto element = svenvelope::Ref<StatusEnvelopeElement_v1>::make();
        element->read(object);
        read.push_back(std::move(element));
    }
    for (auto& element : read)
        elements.push_back(std::move(element));
}

} // namespace svecommon::v1
