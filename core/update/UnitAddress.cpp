#include "update/UnitAddress.h"

#include <arpa/inet.h>

#include <cctype>

namespace Sorvane::Communication::Update {

namespace {

bool isIPv6(const std::string& text)
{
    in6_addr address{};
    return ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool isDnsName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::string::size_type start = 0;
    const std::string name = text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    if (name.empty())
        return false;
    while (start <= name.size()) {
        auto end = name.find('.', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string label = name.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
        start = end + 1;
    }
    return true;
}

bool isPort(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

} // namespace

std::optional<std::string> UnitAddress::authority(const std::string& address)
{
    if (address.empty())
        return std::nullopt;
    if (address.front() == '[') {
        const auto close = address.find(']');
        if (close == std::string::npos || !isIPv6(address.substr(1, close - 1)))
            return std::nullopt;
        const std::string rest = address.substr(close + 1);
        if (rest.empty() || (rest.front() == ':' && isPort(rest.substr(1))))
            return address;
        return std::nullopt;
    }
    if (isIPv6(address))
        return "[" + address + "]";
    const auto colon = address.find(':');
    const std::string host = address.substr(0, colon);
    if (colon != std::string::npos && !isPort(address.substr(colon + 1)))
        return std::nullopt;
    // Dotted IPv4 addresses pass as names too (digits and dots).
    if (!isDnsName(host))
        return std::nullopt;
    return address;
}

} // namespace Sorvane::Communication::Update
