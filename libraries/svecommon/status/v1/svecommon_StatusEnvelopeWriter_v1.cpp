#include "svecommon/status/v1/svecommon_StatusEnvelopeWriter_v1.h"

namespace svecommon::v1 {

void StatusEnvelopeWriter_v1::writeHeader(svcrypto::JSONNode&) {}

void StatusEnvelopeWriter_v1::writeBody(svcrypto::JSONNode& array)
{
    for (const svenvelope::Ref<svenvelope::EnvelopeElement>& element : elements_) {
        const svenvelope::Ref<svenvelope::EnvelopeElement> held = element;
        svcrypto::JSONNode object = array.newObject();
        held->write(object);
        array.append(object);
    }
}

} // namespace svecommon::v1
