#include "hardware/USBRemoteGatewaySocket.h"

#include "hardware/USBRemoteSysex.h"

#include "base/Logger.h"

#include <cstring>
#include <vector>

namespace Sorvane::Communication::Hardware::USBRemote {

USBRemoteGatewaySocket::USBRemoteGatewaySocket(std::size_t bufferSize, ToRemote toRemote)
    : StreamSocketClient(bufferSize), _toRemote(std::move(toRemote))
{
}

USBRemoteGatewaySocket::~USBRemoteGatewaySocket()
{
    haltReactor();
}

bool USBRemoteGatewaySocket::sendToUnit(const std::uint8_t* bytes, std::size_t length)
{
    return queueForSending(reinterpret_cast<const char*>(bytes), length);
}

void USBRemoteGatewaySocket::onReadable()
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

void USBRemoteGatewaySocket::forwardFrames()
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
        _toRemote(frame.data(), frame.size());
    }
}

} // namespace Sorvane::Communication::Hardware::USBRemote
