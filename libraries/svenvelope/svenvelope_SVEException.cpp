#include "svenvelope/svenvelope_SVEException.h"

namespace svenvelope {

SVEException::~SVEException() = default;

} // namespace svenvelope
