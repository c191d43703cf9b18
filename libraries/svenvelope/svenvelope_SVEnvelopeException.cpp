#include "svenvelope/svenvelope_SVEnvelopeException.h"

namespace svenvelope {

SVEnvelopeException::~SVEnvelopeException() = default;

} // namespace svenvelope
