#pragma once
// Failure detected by the crypto library itself: bad sizes, bad formats, exhausted memory.

#include "svcore/svcore_Exception.h"

namespace svcrypto {

class CryptoException : public svcore::Exception {
public:
    using svcore::Exception::Exception;
    ~CryptoException() override;
};

} // namespace svcrypto
