#pragma once

#include "hardware/StreamSocketUSBRemoteClient.h"
#include "network/SocketClient.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace Sorvane::Service {

// The Application's rules for the USB remote gateway: it reports the gateway's socket statuses and the remote's
// statuses as notifications, and keeps the gateway connected to the current unit while both a remote and a
// monitoring connection exist, in whichever order they come. The gateway only ever connects to the host of the
// current monitoring client.
//
// Threads: the handlers run on the threads that fire the events (the MIDI thread, a monitoring client's reactor
// thread, the caller of a connect); one connect or close of the gateway at a time.
class USBRemoteLink {
public:
    using Gateway = Communication::Hardware::USBRemote::StreamSocketUSBRemoteClient;
    // The current monitoring client's host, empty without one; with `connectedOnly`, also empty while that
    // client is not connected.
    using CurrentHost = std::function<std::string(bool connectedOnly)>;

    USBRemoteLink(Gateway& gateway, CurrentHost currentHost);
    USBRemoteLink(const USBRemoteLink&) = delete;
    USBRemoteLink& operator=(const USBRemoteLink&) = delete;

    // The socket delegate, then the status delegate; the gateway's own status handler stays first.
    void addDelegates();
    void removeDelegates();

    // After the Application has handled a monitoring client's status: 0 connects, 100 closes.
    void onMonitoringStatus(std::uint8_t status);

private:
    void onGatewaySocket(const void* sender, const Communication::Network::SocketClient::SocketClientArgs& args);
    void onRemoteStatus(const void* sender, const std::uint8_t& status);
    void connectTo(const std::string& host);

    Gateway& _gateway;
    CurrentHost _currentHost;
    std::mutex _mutex; // one connect or close at a time
};

} // namespace Sorvane::Service
