#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Sorvane::App {

// Whether a typed or received unit address is usable: a host part that is a valid address, optionally followed
// by ":port" with a port from 1 to 65535; an IPv6 address with a port is written in brackets ("[::1]:80").
// Nothing may follow, so an address can never make a URL point at another host. Pure; any thread.
bool isValidIPv4Address(std::string_view text);
bool isValidIPv6Address(std::string_view text);

// The host part of a URL for a valid address: IPv6 in brackets, the port kept ("10.0.0.5:8080", "[fe80::1]");
// none for an address that passes neither check.
std::optional<std::string> urlAuthority(std::string_view address);

} // namespace Sorvane::App
