#include "hardware/StreamSocketUSBRemoteClient.h"

#include "hardware/USBRemoteSysex.h"

#include "base/Logger.h"

#include <Poco/Delegate.h>

#include <cstring>
#include <vector>

namespace Sorvane::Communication::Hardware::USBRemote {

StreamSocketUSBRemoteClient::StreamSocketUSBRemoteClient(std::size_t bufferSize, std::unique_ptr<MidiBackend> backend,
                                                         int unitPort)
    : StreamSocketClient(bufferSize), USBRemoteClient(std::move(backend)), _unitPort(unitPort)
{
    USBRemoteStatus += Poco::delegate(this, &StreamSocketUSBRemoteClient::onRemoteStatus);
}

StreamSocketUSBRemoteClient::~StreamSocketUSBRemoteClient()
{
    USBRemoteStatus -= Poco::delegate(this, &StreamSocketUSBRemoteClient::onRemoteStatus);
    stopMidiData();
    haltReactor();
}

void StreamSocketUSBRemoteClient::onRemoteStatus(const void*, const std::uint8_t& status)
{
    if (status == Gone)
        disconnect();
}

bool StreamSocketUSBRemoteClient::connect(const std::string& host, int port, bool nonBlocking)
{
    if (isConnected()) {
        logLine(LogWarning, "[hardware/usbremote] Gateway already connected to %s", this->host().c_str());
        return false;
    }
    return StreamSocketClient::connect(host, port, nonBlocking);
}

bool StreamSocketUSBRemoteClient::connectToUnit(const std::string& host)
{
    return connect(host, _unitPort, false);
}

std::size_t StreamSocketUSBRemoteClient::sendToRemote(const std::uint8_t* bytes, std::size_t length)
{
    return midiSendSysexSync(bytes, length);
}

void StreamSocketUSBRemoteClient::onMidiData(const std::uint8_t* bytes, std::size_t length)
{
    if (!isConnected())
        return;
    if (!queueForSending(reinterpret_cast<const char*>(bytes), length))
        logLine(LogWarning, "[hardware/usbremote] %zu MIDI bytes for the unit dropped: the send buffer is full",
                length);
}

void StreamSocketUSBRemoteClient::onReadable()
{
    Poco::Net::StreamSocket& socket = streamSocket();
    if (socket.available() == 0) {
        // The unit closed the gateway (or reset it): stop polling the socket, which ends the connection.
        const std::size_t partial = receiveBuffer().used();
        if (partial > 0) {
            logLine(LogWarning, "[hardware/usbremote] Unit closed the gateway mid-frame: %zu bytes dropped", partial);
            receiveBuffer().drain(partial);
        } else {
            logLine(LogInformation, "%s", "[hardware/usbremote] Unit closed the gateway");
        }
        if (socket.impl()->socketError() != 0)
            failFromReactor("Socket has signalled an error.");
        else
            endFromReactor();
        return;
    }
    if (socket.receiveBytes(receiveBuffer()) > 0)
        forwardFrames();
}

void StreamSocketUSBRemoteClient::forwardFrames()
{
    Poco::FIFOBuffer& buffer = receiveBuffer();
    std::vector<std::uint8_t> frame;
    for (;;) {
        const std::size_t used = buffer.used();
        if (used == 0)
            return;
        const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.begin());
        const auto* start = static_cast<const std::uint8_t*>(std::memchr(data, Sysex::kStart, used));
        if (!start) {
            logLine(LogWarning, "[hardware/usbremote] %zu bytes from the unit without a start marker dropped", used);
            buffer.drain(used);
            return;
        }
        if (start != data) {
            const auto skipped = static_cast<std::size_t>(start - data);
            logLine(LogWarning, "[hardware/usbremote] %zu bytes from the unit before a start marker dropped", skipped);
            buffer.drain(skipped);
            continue;
        }
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(data + 1, Sysex::kEnd, used - 1));
        if (!end) {
            // A frame can be no longer than the buffer: one that fills it is dropped, so reading goes on.
            if (buffer.isFull()) {
                logLine(LogWarning, "[hardware/usbremote] Frame from the unit longer than %zu bytes dropped",
                        buffer.size());
                buffer.drain(used);
            }
            return;
        }
        frame.assign(data, end + 1);
        buffer.drain(frame.size());
        sendToRemote(frame.data(), frame.size());
    }
}

} // namespace Sorvane::Communication::Hardware::USBRemote
