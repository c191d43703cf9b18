#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Notification {

// The size of the cache folder was measured.
class CacheSizeChangeNotification : public Poco::Notification {
public:
    CacheSizeChangeNotification(std::uint64_t bytes, std::string displayText);

    std::uint64_t bytes() const noexcept { return _bytes; }
    const std::string& displayText() const noexcept { return _displayText; }

    // "CacheSizeChange (<display text>)"
    std::string name() const override;

    // Powers of 1024, two decimals past bytes: "0 octet(s)", "1023 octet(s)", "1.50 Ko", "1.00 Mo", ... "To",
    // then "Po" and "Eo" up to the largest 64-bit size. The decimal point is a point in every locale.
    static std::string formatSize(std::uint64_t bytes);

protected:
    ~CacheSizeChangeNotification() override = default;

private:
    std::uint64_t _bytes;
    std::string _displayText;
};

} // namespace Sorvane::Notification
