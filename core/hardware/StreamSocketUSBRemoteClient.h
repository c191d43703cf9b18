#pragma once

#include "hardware/USBRemoteClient.h"
#include "network/StreamSocketClient.h"

#include <cstddef>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote's network gateway: a TCP connection to the unit beside the remote's MIDI side. This build
// exchanges nothing on it; the socket's statuses still reach the owner through socketEvent.
// Threads: as StreamSocketClient and USBRemoteClient.
class StreamSocketUSBRemoteClient : public Network::StreamSocketClient, public USBRemoteClient {
public:
    explicit StreamSocketUSBRemoteClient(std::size_t bufferSize) : StreamSocketClient(bufferSize) {}
    ~StreamSocketUSBRemoteClient() override;

protected:
    // Reactor thread: what the gateway sends is read and dropped; an empty read ends the connection.
    void onReadable() override;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
