#pragma once

#include <optional>
#include <string>

namespace Sorvane::Communication::Update {

// The host part of the URLs built for a unit or a service from an address that comes from discovery, the user
// or the settings: "host" or "host:port", where host is a DNS name, an IPv4 address or an IPv6 address (in
// brackets, or bare without a port, which is then bracketed). Anything else (paths, user names, queries, blanks,
// control characters) gives none, so an address can never change what a URL asks for.
class UnitAddress {
public:
    static std::optional<std::string> authority(const std::string& address);
};

} // namespace Sorvane::Communication::Update
