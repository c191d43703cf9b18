/*
 * Binds a UDP socket to a local port and hands it to the base class, which runs it on the reactor
 * thread.
 */
#include "network/DatagramSocketClient.h"

#include "base/Logger.h"

#include <Poco/Bugcheck.h>
#include <Poco/Exception.h>
#include <Poco/Net/SocketAddress.h>

#include <exception>
#include <memory>

namespace Sorvane::Communication::Network {

DatagramSocketClient::DatagramSocketClient()
{
    logLine(LogLifeCycle, "[network/datagram] Alloc (%s)", identifier().c_str());
}

DatagramSocketClient::~DatagramSocketClient()
{
    // Ends the thread while this class's part still exists; in the base destructor, virtual
    // handlers would no longer reach it.
    haltReactor();
    logLine(LogLifeCycle, "[network/datagram] Dealloc (%s)", identifier().c_str());
}

bool DatagramSocketClient::connect(const std::string& host, int port)
{
    poco_assert_msg(!isConnected(), "DatagramSocket client is already connected !");
    // Opening is deferred so that a failed bind throws inside openAndStart, which records and
    // reports it.
    const auto open = [port]() -> std::unique_ptr<Poco::Net::Socket> {
        auto socket = std::make_unique<Poco::Net::DatagramSocket>(Poco::Net::SocketAddress::IPv4);
        socket->bind(Poco::Net::SocketAddress(Poco::Net::IPAddress(), static_cast<Poco::UInt16>(port)), true);
        return socket;
    };
    return openAndStart(host, port, open, Poco::Thread::PRIO_NORMAL, "network/datagram",
                        "Datagram socket connect unknown Exception.");
}

} // namespace Sorvane::Communication::Network
