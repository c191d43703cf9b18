#include "svcrypto/svcrypto_TimeDriver.h"

#include "svcrypto/svcrypto_CryptoException.h"

#include <ctime>

namespace svcrypto {

TimeDriver::~TimeDriver() = default;

TimeDriver& TimeDriver::instance()
{
    struct Instance : TimeDriver {};
    static Instance shared;
    return shared;
}

std::int64_t TimeDriver::now() const
{
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || ts.tv_sec <= 0)
        SVCORE_THROW(CryptoException, "Cannot retrieve current UTC time");
    return static_cast<std::int64_t>(ts.tv_sec);
}

} // namespace svcrypto
