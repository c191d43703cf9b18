#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace SorvaneTest {

// A real FTP server for the tests: Debian's pyftpdlib (python3-pyftpdlib), started on a loopback address (127.0.0.1
// unless given) on a port of the kernel's choice, read-only, serving folder to one account. Stopped (and waited
// for) on destruction.
class PyFtpdServer {
public:
    // Throws std::runtime_error, with the server's own words, when it does not start.
    PyFtpdServer(const std::string& folder, const std::string& user, const std::string& password,
                 const std::string& address = "127.0.0.1");
    ~PyFtpdServer();
    PyFtpdServer(const PyFtpdServer&) = delete;
    PyFtpdServer& operator=(const PyFtpdServer&) = delete;

    std::uint16_t port() const noexcept { return _port; }
    // What the server has written so far (its log of connections and commands).
    std::string output() const;

private:
    void drain();

    pid_t _pid = -1;
    int _output = -1;
    std::uint16_t _port = 0;
    mutable std::mutex _mutex;
    std::string _log;
    std::thread _drain;
};

} // namespace SorvaneTest
