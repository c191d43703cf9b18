#include "GatewayUnitPeer.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

namespace SorvaneTest {

namespace {
const Poco::Timespan kPoll(0, 20 * 1000);
}

GatewayUnitPeer::GatewayUnitPeer(const std::string& address, std::uint16_t port)
    : _server(std::make_unique<Poco::Net::ServerSocket>())
{
    _server->bind(Poco::Net::SocketAddress(address, port), false);
    _server->listen();
    _thread = std::thread([this] { serve(); });
}

GatewayUnitPeer::~GatewayUnitPeer()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _thread.join();
}

std::uint16_t GatewayUnitPeer::port() const
{
    return _server->address().port();
}

void GatewayUnitPeer::serve()
{
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
        }
        if (!_server->poll(kPoll, Poco::Net::Socket::SELECT_READ))
            continue;
        auto socket = std::make_unique<Poco::Net::StreamSocket>(_server->acceptConnection());
        {
            std::lock_guard send(_sendMutex);
            _socket = std::move(socket);
        }
        {
            std::lock_guard lock(_mutex);
            ++_connections;
            _connected = true;
            _closeRequested = false;
        }
        _changed.notify_all();
        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping || _closeRequested)
                    break;
            }
            if (!_socket->poll(kPoll, Poco::Net::Socket::SELECT_READ))
                continue;
            std::uint8_t bytes[4096];
            int count = 0;
            try {
                count = _socket->receiveBytes(bytes, sizeof bytes);
            } catch (const Poco::Exception&) {
                count = 0;
            }
            if (count <= 0)
                break;
            {
                std::lock_guard lock(_mutex);
                _received.insert(_received.end(), bytes, bytes + count);
            }
            _changed.notify_all();
        }
        {
            std::lock_guard send(_sendMutex);
            try {
                _socket->shutdownSend();
            } catch (const Poco::Exception&) {
            }
            _socket->close();
            _socket.reset();
        }
        {
            std::lock_guard lock(_mutex);
            _connected = false;
        }
        _changed.notify_all();
    }
}

bool GatewayUnitPeer::waitForConnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _connected; });
}

bool GatewayUnitPeer::waitForDisconnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return !_connected; });
}

int GatewayUnitPeer::connections() const
{
    std::lock_guard lock(_mutex);
    return _connections;
}

GatewayUnitPeer::Bytes GatewayUnitPeer::takeReceived(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, timeout, [&] { return _received.size() >= count; });
    return std::exchange(_received, {});
}

GatewayUnitPeer::Bytes GatewayUnitPeer::received() const
{
    std::lock_guard lock(_mutex);
    return _received;
}

void GatewayUnitPeer::send(const Bytes& bytes)
{
    std::lock_guard send(_sendMutex);
    if (_socket)
        _socket->sendBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void GatewayUnitPeer::closeConnection()
{
    {
        std::lock_guard lock(_mutex);
        _closeRequested = true;
    }
    waitForDisconnection();
}

} // namespace SorvaneTest
