#include "network/DatagramSocketClient.h"

#include "service/Logger.h"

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
    haltReactor();
    logLine(LogLifeCycle, "[network/datagram] Dealloc (%s)", identifier().c_str());
}

bool DatagramSocketClient::connect(const std::string& host, int port)
{
    poco_assert_msg(!isConnected(), "DatagramSocket client is already connected !");
    setEndpoint(host, port);
    try {
        auto socket = std::make_unique<Poco::Net::DatagramSocket>(Poco::Net::SocketAddress::IPv4);
        socket->bind(Poco::Net::SocketAddress(Poco::Net::IPAddress(), static_cast<Poco::UInt16>(port)), true);
        start(std::move(socket), false, Poco::Thread::PRIO_NORMAL);
        return true;
    } catch (const Poco::Exception& e) {
        setLastError(e.displayText());
    } catch (const std::exception& e) {
        setLastError(e.what());
    } catch (...) {
        setLastError("Datagram socket connect unknown Exception.");
    }
    const std::string text = lastError();
    logLine(LogError, "[network/datagram] %s", text.c_str());
    fire(StatusError);
    release();
    return false;
}

} // namespace Sorvane::Communication::Network
