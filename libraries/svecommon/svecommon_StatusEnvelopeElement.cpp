#include "svecommon/svecommon_StatusEnvelopeElement.h"

namespace svecommon {

StatusEnvelopeElement::~StatusEnvelopeElement() = default;

} // namespace svecommon
