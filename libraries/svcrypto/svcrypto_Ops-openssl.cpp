// Random bytes, wiping and comparing on OpenSSL's libcrypto.
#include "svcrypto/svcrypto_PlatformCryptException.h"
#include "svcrypto/svcrypto_Ops.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>

namespace svcrypto {

void secureZero(void* p, std::size_t n) noexcept
{
    if (p && n)
        OPENSSL_cleanse(p, n);
}

void copyBytes(void* dst, const void* src, std::size_t n) noexcept
{
    if (n)
        std::memmove(dst, src, n);
}

int compareBytes(const void* a, const void* b, std::size_t n) noexcept
{
    return n ? std::memcmp(a, b, n) : 0;
}

bool constantTimeEqual(const void* a, const void* b, std::size_t n) noexcept
{
    return n == 0 || CRYPTO_memcmp(a, b, n) == 0;
}

void randomBytes(void* p, std::size_t n)
{
    auto* out = static_cast<unsigned char*>(p);
    // RAND_bytes takes an int count; 1 is its success value.
    while (n > 0) {
        const int chunk = n > INT_MAX ? INT_MAX : static_cast<int>(n);
        if (RAND_bytes(out, chunk) != 1)
            SVCORE_THROW(PlatformCryptException, "Cannot generate random data");
        out += chunk;
        n -= static_cast<std::size_t>(chunk);
    }
}

void randomBytes(std::uint8_t* begin, std::uint8_t* end)
{
    if (begin && end > begin)
        randomBytes(begin, static_cast<std::size_t>(end - begin));
}

} // namespace svcrypto
