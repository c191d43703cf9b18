#include "svcrypto/svcrypto_JSONException.h"

namespace svcrypto {

JSONException::~JSONException() = default;

} // namespace svcrypto
