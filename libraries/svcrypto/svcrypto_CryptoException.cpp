#include "svcrypto/svcrypto_CryptoException.h"

namespace svcrypto {

CryptoException::~CryptoException() = default;

} // namespace svcrypto
