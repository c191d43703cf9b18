#include "svcrypto/svcrypto_TimeDriver.h"

#include "svcrypto/svcrypto_CryptoException.h"

#include <ctime>
#include <limits>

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

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace svcrypto
