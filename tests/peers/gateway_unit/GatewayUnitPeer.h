#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Poco::Net {
class ServerSocket;
class StreamSocket;
} // namespace Poco::Net

namespace SorvaneTest {

// A fake unit's USB remote port: accepts one connection at a time and records every byte the gateway sends; the
// test writes what the unit sends, byte for byte, with no framing of its own. Serves on its own thread.
class GatewayUnitPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Port 0, the default: one of the kernel's choice.
    explicit GatewayUnitPeer(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    ~GatewayUnitPeer();
    GatewayUnitPeer(const GatewayUnitPeer&) = delete;
    GatewayUnitPeer& operator=(const GatewayUnitPeer&) = delete;

    std::uint16_t port() const;

    bool waitForConnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    bool waitForDisconnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    int connections() const;

    // Waits until at least `count` bytes arrived since the last take, then returns all of them.
    Bytes takeReceived(std::size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    Bytes received() const;

    void send(const Bytes& bytes);
    void closeConnection(); // orderly close (FIN)

private:
    void serve();

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    Bytes _received;
    int _connections = 0;
    bool _connected = false;
    bool _stopping = false;
    bool _closeRequested = false;

    std::mutex _sendMutex;
    std::unique_ptr<Poco::Net::ServerSocket> _server;
    std::unique_ptr<Poco::Net::StreamSocket> _socket;
    std::thread _thread;
};

} // namespace SorvaneTest
