#pragma once

#include "network/StreamSocketClient.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Sorvane::Communication::Hardware::USBRemote {

// One TCP connection of the USB remote gateway to the unit (a socket client serves one connection; the gateway
// makes a new one for each). Every F0 … F7 frame the unit sends goes to `toRemote` once, in order, unchanged;
// bytes before a start marker and a frame longer than the receive buffer are dropped with a log line. A unit that
// closes the connection ends it (status 200); a frame it left unfinished is dropped.
//
// Threads: as StreamSocketClient; `toRemote` runs on the reactor thread, sendToUnit from any thread.
class USBRemoteGatewaySocket : public Network::StreamSocketClient {
public:
    using ToRemote = std::function<void(const std::uint8_t* frame, std::size_t length)>;

    USBRemoteGatewaySocket(std::size_t bufferSize, ToRemote toRemote);
    ~USBRemoteGatewaySocket() override;

    // Appends the bytes for the unit whole; false (nothing appended) when they do not fit or the connection ends.
    bool sendToUnit(const std::uint8_t* bytes, std::size_t length);

protected:
    void onReadable() override;
    // Silence on this connection means nothing: no time-out reports.
    bool reportsTimeouts() const override { return false; }

private:
    void forwardFrames();

    ToRemote _toRemote;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
