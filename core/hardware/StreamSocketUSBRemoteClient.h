#pragma once

#include "hardware/USBRemoteClient.h"
#include "network/StreamSocketClient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote's gateway to the unit: a TCP connection to the unit's remote port beside the remote's MIDI side.
// Every MIDI byte the remote sends goes to the unit as it came, while the connection is open (nothing is queued
// while it is closed); every F0 … F7 frame the unit sends goes to the remote once, in order, unchanged. Bytes
// before a start marker and a frame longer than the receive buffer are dropped with a log line.
// The gateway disconnects by itself when the remote is gone; its owner decides when it connects.
//
// Threads: as StreamSocketClient and USBRemoteClient; unit-to-remote forwarding runs on the reactor thread,
// remote-to-unit relaying on the MIDI thread.
class StreamSocketUSBRemoteClient : public Network::StreamSocketClient, public USBRemoteClient {
public:
    static constexpr int kUnitPort = 8001;

    // unitPort: where connectToUnit connects; the unit's remote port unless a test gives its own.
    explicit StreamSocketUSBRemoteClient(std::size_t bufferSize, std::unique_ptr<MidiBackend> backend = nullptr,
                                         int unitPort = kUnitPort);
    ~StreamSocketUSBRemoteClient() override;

    // The inherited connect; false (with a log line) when a connection is open already.
    bool connect(const std::string& host, int port, bool nonBlocking) override;
    // Blocking connect to the unit's remote port on that host.
    bool connectToUnit(const std::string& host);
    int unitPort() const noexcept { return _unitPort; }

    // One frame to the remote; the number of bytes handed to MIDI.
    virtual std::size_t sendToRemote(const std::uint8_t* bytes, std::size_t length);

protected:
    void onReadable() override;
    void onMidiData(const std::uint8_t* bytes, std::size_t length) override;

private:
    void onRemoteStatus(const void* sender, const std::uint8_t& status);
    void forwardFrames();

    const int _unitPort;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
