#include "update/CacheSizeChangeNotification.h"

#include <charconv>
#include <utility>

namespace Sorvane::Notification {

CacheSizeChangeNotification::CacheSizeChangeNotification(std::uint64_t bytes, std::string displayText)
    : _bytes(bytes), _displayText(std::move(displayText))
{
}

std::string CacheSizeChangeNotification::name() const
{
    return "CacheSizeChange (" + _displayText + ")";
}

std::string CacheSizeChangeNotification::formatSize(std::uint64_t bytes)
{
    static const char* const units[] = {"octet(s)", "Ko", "Mo", "Go", "To", "Po", "Eo"};
    // The whole power of 1024 below the size, counted in integers so that 1024^n itself is never taken for the
    // power below it.
    std::size_t index = 0;
    std::uint64_t power = 1;
    while (index + 1 < sizeof units / sizeof units[0] && bytes / power >= 1024) {
        power *= 1024;
        ++index;
    }
    if (index == 0)
        return std::to_string(bytes) + " " + units[0];
    char text[32];
    const double value = static_cast<double>(bytes) / static_cast<double>(power);
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    return std::string(text, end) + " " + units[index];
}

} // namespace Sorvane::Notification
