#include "update/CacheSizeChangeNotification.h"

#include <cstdio>
#include <utility>

namespace Sorvane::Notification {

CacheSizeChangeNotification::CacheSizeChangeNotification(std::uint64_t bytes, std::string displayText)
    : _bytes(bytes), _displayText(std::move(displayText))
{
}

std::string CacheSizeChangeNotification::name() const
{
    return "CacheSizeChange " + std::to_string(_bytes);
}

std::string CacheSizeChangeNotification::formatSize(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1023.95 && unit + 1 < sizeof(units) / sizeof(units[0])) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string number = text;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0)
        number.resize(number.size() - 2);
    return number + " " + units[unit];
}

} // namespace Sorvane::Notification
