#include "sveclient/sveclient_SVEClientException.h"

namespace sveclient {

SVEClientException::~SVEClientException() = default;

} // namespace sveclient
