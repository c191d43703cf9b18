/*
 * Splits an address by hand and leaves the host part to inet_pton. Both public checks remove a
 * port or brackets first; urlAuthority builds on them and tries IPv4 before IPv6.
 */
#include "viewmodels/AddressValidation.h"

#include <arpa/inet.h>

namespace Sorvane::App {

namespace {

bool isPort(std::string_view text)
{
    // At most five digits keep the value at 99999 or less, so the sum cannot overflow; leading
    // zeros count as digits, so "00080" passes as 80.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool parses(int family, std::string_view text)
{
    // inet_pton wants a terminated string; an embedded NUL must not cut the text short.
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::string host(text);
    unsigned char buffer[16];
    return ::inet_pton(family, host.c_str(), buffer) == 1;
}

} // namespace

bool isValidIPv4Address(std::string_view text)
{
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return parses(AF_INET, text);
    return parses(AF_INET, text.substr(0, colon)) && isPort(text.substr(colon + 1));
}

bool isValidIPv6Address(std::string_view text)
{
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string_view::npos || !parses(AF_INET6, text.substr(1, close - 1)))
            return false;
        // What follows "]" is either nothing or ":port"; "[::1]80" fails.
        std::string_view rest = text.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
    }
    return parses(AF_INET6, text);
}

std::optional<std::string> urlAuthority(std::string_view address)
{
    if (isValidIPv4Address(address))
        return std::string(address);
    // Text that passed the IPv6 check is never empty, so front() has a character to read.
    if (isValidIPv6Address(address))
        return address.front() == '[' ? std::string(address) : "[" + std::string(address) + "]";
    return std::nullopt;
}

} // namespace Sorvane::App
