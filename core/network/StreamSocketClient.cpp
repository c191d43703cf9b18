#include "network/StreamSocketClient.h"

#include "base/Logger.h"

#include <Poco/Bugcheck.h>
#include <Poco/Exception.h>
#include <Poco/Net/SocketAddress.h>

#include <exception>
#include <memory>

namespace Sorvane::Communication::Network {

namespace {

// The buffer locks its reads and writes but not the reading of its counters, which other threads change.
std::size_t usedBytes(Poco::FIFOBuffer& buffer)
{
    Poco::Mutex::ScopedLock lock(buffer.mutex());
    return buffer.used();
}

std::size_t freeBytes(Poco::FIFOBuffer& buffer)
{
    Poco::Mutex::ScopedLock lock(buffer.mutex());
    return buffer.available();
}

} // namespace

StreamSocketClient::StreamSocketClient(std::size_t bufferSize)
    : _receiveBuffer(bufferSize, true), _sendBuffer(bufferSize, true)
{
    logLine(LogLifeCycle, "[network/stream] Alloc (%s)", identifier().c_str());
}

StreamSocketClient::~StreamSocketClient()
{
    haltReactor();
    logLine(LogLifeCycle, "[network/stream] Dealloc (%s)", identifier().c_str());
}

void StreamSocketClient::setConnectTimeout(const Poco::Timespan& timeout)
{
    _connectTimeout = timeout;
}

bool StreamSocketClient::connect(const std::string& host, int port, bool nonBlocking)
{
    poco_assert_msg(!isConnected(), "StreamSocket client is already connected !");
    const auto open = [&]() -> std::unique_ptr<Poco::Net::Socket> {
        const Poco::Net::SocketAddress address(host, static_cast<Poco::UInt16>(port));
        _receiveBuffer.drain(_receiveBuffer.used());
        std::unique_ptr<Poco::Net::StreamSocket> socket;
        if (nonBlocking) {
            socket = std::make_unique<Poco::Net::StreamSocket>(Poco::Net::SocketAddress::IPv4);
            socket->connectNB(address);
        } else {
            socket = std::make_unique<Poco::Net::StreamSocket>();
            socket->connect(address, _connectTimeout);
            // A peer that stops reading must not hold the reactor thread for ever.
            socket->setSendTimeout(_connectTimeout);
        }
        return socket;
    };
    return openAndStart(host, port, open, Poco::Thread::PRIO_HIGHEST, "network/stream",
                        "Stream socket connect unknown Exception.");
}

bool StreamSocketClient::queueForSending(const char* bytes, std::size_t length)
{
    {
        std::lock_guard<std::mutex> guard(_sendMutex);
        if (!isRunning() || length > freeBytes(_sendBuffer))
            return false;
        _sendBuffer.write(bytes, length);
        addWritableHandler();
    }
    return true;
}

bool StreamSocketClient::flushSendBuffer()
{
    std::lock_guard<std::mutex> drain(_drainMutex);
    std::lock_guard<std::mutex> guard(socketMutex());
    if (!socket())
        return false;
    while (usedBytes(_sendBuffer) > 0) {
        if (streamSocket().sendBytes(_sendBuffer) <= 0)
            return false;
    }
    return true;
}

void StreamSocketClient::onWritable()
{
    {
        std::lock_guard<std::mutex> drain(_drainMutex);
        if (usedBytes(_sendBuffer) > 0)
            streamSocket().sendBytes(_sendBuffer);
    }
    std::lock_guard<std::mutex> guard(_sendMutex);
    if (usedBytes(_sendBuffer) == 0)
        removeWritableHandler();
}

} // namespace Sorvane::Communication::Network
