#include "svcrypto/svcrypto_PlatformCryptException.h"

namespace svcrypto {

PlatformCryptException::~PlatformCryptException() = default;

} // namespace svcrypto
