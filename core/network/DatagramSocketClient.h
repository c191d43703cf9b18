#pragma once

#include "network/SocketClient.h"

#include <Poco/Net/DatagramSocket.h>

#include <string>

namespace Sorvane::Communication::Network {

// UDP transport: a datagram socket bound to the wildcard address and a local port, on the reactor.
// Threads: connect and disconnect from any thread but the reactor's; `datagramSocket` from reactor handlers only.
class DatagramSocketClient : public SocketClient {
public:
    DatagramSocketClient();
    ~DatagramSocketClient() override;

    // The host is not used for the socket; subclasses use it to filter senders. False (102, then 200) on failure.
    virtual bool connect(const std::string& host, int port);

protected:
    Poco::Net::DatagramSocket& datagramSocket() { return static_cast<Poco::Net::DatagramSocket&>(*socket()); }
};

} // namespace Sorvane::Communication::Network
