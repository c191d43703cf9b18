#pragma once

#include <Poco/Process.h>

#include <cstdint>
#include <memory>
#include <string>

namespace SorvaneTest {

// Debian's nginx serving a folder on address:port, started as a child process with its configuration, logs and
// temporary folders in a private folder of its own, and stopped with it. Throws when nginx cannot be started
// or does not accept connections within five seconds.
class NginxServer {
public:
    NginxServer(const std::string& address, std::uint16_t port, const std::string& root);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // "http://address:port" followed by the path.
    std::string url(const std::string& path) const;

    // Where nginx is; empty when it is not installed.
    static std::string executable();

private:
    std::string _address;
    std::uint16_t _port;
    std::string _folder;
    std::unique_ptr<Poco::ProcessHandle> _process;
};

} // namespace SorvaneTest
