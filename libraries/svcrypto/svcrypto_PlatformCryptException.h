#pragma once
// Failure reported by the platform crypto service (OpenSSL's libcrypto): random source, ciphers,
// the crypt bridge. A handler for CryptoException catches it too.

#include "svcrypto/svcrypto_CryptoException.h"

namespace svcrypto {

class PlatformCryptException : public CryptoException {
public:
    using CryptoException::CryptoException;
    ~PlatformCryptException() override;
};

// The name under which the crypto library's users know it.
using AppleCryptException = PlatformCryptException;

} // namespace svcrypto
