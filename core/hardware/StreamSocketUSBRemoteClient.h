#pragma once

#include "hardware/USBRemoteClient.h"
#include "hardware/USBRemoteGatewaySocket.h"

#include <Poco/BasicEvent.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote's gateway to the unit: the remote's MIDI side and a TCP connection to the unit's remote port.
// Every MIDI byte the remote sends goes to the unit as it came, while the connection is open (nothing is queued
// while it is closed); every frame the unit sends goes to the remote unchanged (USBRemoteGatewaySocket). The
// gateway disconnects by itself when the remote is gone; its owner decides when it connects. It lives for the
// whole run and connects many times: each connection is a socket client of its own, whose statuses
// `socketEvent` reports (0 connected, 100 disconnect asked, 102 failure, 104 disconnect without a connection,
// 200 closed).
//
// Threads: connect, disconnect and the getters from any thread (one connect at a time); unit-to-remote
// forwarding runs on the connection's reactor thread, remote-to-unit relaying on the MIDI thread.
class StreamSocketUSBRemoteClient : public USBRemoteClient {
public:
    using SocketClientArgs = Network::SocketClient::SocketClientArgs;

    static constexpr int kUnitPort = 8001;

    // unitPort: where connectToUnit connects; the unit's remote port unless a test gives its own.
    explicit StreamSocketUSBRemoteClient(std::size_t bufferSize, std::unique_ptr<MidiBackend> backend = nullptr,
                                         int unitPort = kUnitPort);
    ~StreamSocketUSBRemoteClient() override;

    // False (with a log line) when a connection is open already; otherwise as StreamSocketClient's connect.
    bool connect(const std::string& host, int port, bool nonBlocking);
    // Blocking connect to the unit's remote port on that host.
    bool connectToUnit(const std::string& host);
    // Connected: reports 100 and closes (then 200). Otherwise reports 104 only.
    void disconnect();
    bool isConnected() const;
    // Host of the last connection; empty before the first.
    std::string host() const;
    int unitPort() const noexcept { return _unitPort; }

    // One frame to the remote; the number of bytes handed to MIDI.
    virtual std::size_t sendToRemote(const std::uint8_t* bytes, std::size_t length);

    Poco::BasicEvent<const SocketClientArgs> socketEvent;

protected:
    void onMidiData(const std::uint8_t* bytes, std::size_t length) override;

private:
    void onRemoteStatus(const void* sender, const std::uint8_t& status);
    void onSocketStatus(const void* sender, const SocketClientArgs& args);
    std::shared_ptr<USBRemoteGatewaySocket> current() const;

    const std::size_t _bufferSize;
    const int _unitPort;
    std::mutex _connectMutex;    // one connect at a time
    mutable std::mutex _mutex;   // _socket
    std::shared_ptr<USBRemoteGatewaySocket> _socket; // the last connection, ended or not
};

} // namespace Sorvane::Communication::Hardware::USBRemote
