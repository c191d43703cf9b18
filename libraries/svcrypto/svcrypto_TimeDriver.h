#pragma once
// The one clock of the crypto libraries: UTC seconds since 1970. instance() and now() from any thread.

#include <cstdint>

namespace svcrypto {

class TimeDriver {
public:
    virtual ~TimeDriver();

    // Built on first use, exactly once even when several threads ask at once; lives to process exit.
    static TimeDriver& instance();

    // Current UTC time in whole seconds; CryptoException "Cannot retrieve current UTC time" when the system
    // clock gives 0 or less.
    virtual std::int64_t now() const;

protected:
    TimeDriver() = default;
    TimeDriver(const TimeDriver&) = delete;
    TimeDriver& operator=(const TimeDriver&) = delete;
};

// A time plus a span of seconds, held at the ends of the 64-bit range: an expiry of INT64_MAX with a positive
// margin stays "never" instead of wrapping into the past.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept;

} // namespace svcrypto
