#pragma once

#include <Poco/Timespan.h>

#include <string>

namespace Sorvane::Communication::Network {

struct HttpPostAnswer {
    int status = 0;
    std::string reason;
};

// Posts body to http://host:port/path and reads the whole answer, so the unit sees the exchange finish.
// Poco's exceptions pass through to the caller.
HttpPostAnswer httpPost(const std::string& host, unsigned short port, const std::string& path,
                        const std::string& contentType, const std::string& body, const Poco::Timespan& timeout);

} // namespace Sorvane::Communication::Network
