#include "svenvelope/svenvelope_SVETimeoutException.h"

namespace svenvelope {

SVETimeoutException::~SVETimeoutException() = default;

} // namespace svenvelope
