#include "svenvelope/svenvelope_EnvelopeElement.h"

namespace svenvelope {

EnvelopeElement::~EnvelopeElement() = default;

} // namespace svenvelope
