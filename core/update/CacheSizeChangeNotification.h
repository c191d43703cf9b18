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

    std::string name() const override;

    // "0 bytes", "512 bytes", "1.5 KB", "1 MB", "2.3 GB": binary units, one decimal, a trailing ".0" dropped.
    static std::string formatSize(std::uint64_t bytes);

protected:
    ~CacheSizeChangeNotification() override = default;

private:
    std::uint64_t _bytes;
    std::string _displayText;
};

} // namespace Sorvane::Notification
