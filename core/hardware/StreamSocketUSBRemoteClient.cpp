#include "hardware/StreamSocketUSBRemoteClient.h"

#include "base/Logger.h"

#include <Poco/Delegate.h>

#include <utility>

namespace Sorvane::Communication::Hardware::USBRemote {

using Network::SocketClient;

StreamSocketUSBRemoteClient::StreamSocketUSBRemoteClient(std::size_t bufferSize, std::unique_ptr<MidiBackend> backend,
                                                         int unitPort)
    : USBRemoteClient(std::move(backend)), _bufferSize(bufferSize), _unitPort(unitPort)
{
    USBRemoteStatus += Poco::delegate(this, &StreamSocketUSBRemoteClient::onRemoteStatus);
}

StreamSocketUSBRemoteClient::~StreamSocketUSBRemoteClient()
{
    USBRemoteStatus -= Poco::delegate(this, &StreamSocketUSBRemoteClient::onRemoteStatus);
    stopMidiData();
    std::shared_ptr<USBRemoteGatewaySocket> socket;
    {
        std::lock_guard lock(_mutex);
        socket = std::move(_socket);
    }
    if (socket)
        socket->socketEvent -= Poco::delegate(this, &StreamSocketUSBRemoteClient::onSocketStatus);
}

std::shared_ptr<USBRemoteGatewaySocket> StreamSocketUSBRemoteClient::current() const
{
    std::lock_guard lock(_mutex);
    return _socket;
}

void StreamSocketUSBRemoteClient::onRemoteStatus(const void*, const std::uint8_t& status)
{
    if (status == Gone)
        disconnect();
}

void StreamSocketUSBRemoteClient::onSocketStatus(const void*, const SocketClientArgs& args)
{
    socketEvent.notify(this, args);
}

bool StreamSocketUSBRemoteClient::isConnected() const
{
    const auto socket = current();
    return socket && socket->isConnected();
}

std::string StreamSocketUSBRemoteClient::host() const
{
    const auto socket = current();
    return socket ? socket->host() : std::string();
}

bool StreamSocketUSBRemoteClient::connect(const std::string& host, int port, bool nonBlocking)
{
    std::lock_guard connecting(_connectMutex);
    if (isConnected()) {
        logLine(LogWarning, "[hardware/usbremote] Gateway already connected to %s", this->host().c_str());
        return false;
    }
    auto socket = std::make_shared<USBRemoteGatewaySocket>(
        _bufferSize, [this](const std::uint8_t* frame, std::size_t length) { sendToRemote(frame, length); });
    socket->setIdentifier("usb remote gateway");
    socket->socketEvent += Poco::delegate(this, &StreamSocketUSBRemoteClient::onSocketStatus);
    std::shared_ptr<USBRemoteGatewaySocket> ended;
    {
        std::lock_guard lock(_mutex);
        ended = std::exchange(_socket, socket);
    }
    // The ended connection reported 200 as its last act; deleting it here, off its own thread, joins that thread.
    if (ended) {
        ended->socketEvent -= Poco::delegate(this, &StreamSocketUSBRemoteClient::onSocketStatus);
        ended.reset();
    }
    return socket->connect(host, port, nonBlocking);
}

bool StreamSocketUSBRemoteClient::connectToUnit(const std::string& host)
{
    return connect(host, _unitPort, false);
}

void StreamSocketUSBRemoteClient::disconnect()
{
    if (const auto socket = current()) {
        socket->disconnect();
        return;
    }
    std::uint8_t status = SocketClient::StatusNotConnected;
    socketEvent.notify(this, SocketClientArgs{nullptr, status});
}

std::size_t StreamSocketUSBRemoteClient::sendToRemote(const std::uint8_t* bytes, std::size_t length)
{
    return midiSendSysexSync(bytes, length);
}

void StreamSocketUSBRemoteClient::onMidiData(const std::uint8_t* bytes, std::size_t length)
{
    const auto socket = current();
    if (!socket || !socket->isConnected())
        return;
    if (!socket->sendToUnit(bytes, length))
        logLine(LogWarning, "[hardware/usbremote] %zu MIDI bytes for the unit dropped: the send buffer is full",
                length);
}

} // namespace Sorvane::Communication::Hardware::USBRemote
