#include "network/WebSocketClient.h"

#include "base/Logger.h"

#include <Poco/Bugcheck.h>
#include <Poco/Exception.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>

#include <exception>
#include <limits>
#include <memory>

namespace Sorvane::Communication::Network {

using Poco::Net::WebSocket;

WebSocketClient::WebSocketClient(std::size_t bufferSize) : StreamSocketClient(bufferSize)
{
    logLine(LogLifeCycle, "[network/websocket] Alloc (%s)", identifier().c_str());
}

WebSocketClient::~WebSocketClient()
{
    haltReactor();
    sendClose();
    logLine(LogLifeCycle, "[network/websocket] Dealloc (%s)", identifier().c_str());
}

void WebSocketClient::setHandshakeTimeout(const Poco::Timespan& timeout)
{
    _handshakeTimeout = timeout;
}

void WebSocketClient::setMaxPayloadSize(std::size_t bytes)
{
    _maxPayload = bytes;
}

bool WebSocketClient::connect(const std::string& host, const std::string& path, int port)
{
    poco_assert_msg(!isConnected(), "WebSocketClient is already connected !");
    setEndpoint(host, port);
    std::uint8_t status = StatusError;
    try {
        Poco::Net::HTTPClientSession session(host, static_cast<Poco::UInt16>(port));
        session.setTimeout(_handshakeTimeout);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path, Poco::Net::HTTPMessage::HTTP_1_1);
        Poco::Net::HTTPResponse response;
        auto socket = std::make_unique<WebSocket>(session, request, response);
        const auto limit = static_cast<std::size_t>(std::numeric_limits<int>::max());
        socket->setMaxPayloadSize(static_cast<int>(_maxPayload < limit ? _maxPayload : limit));
        socket->setSendTimeout(_handshakeTimeout);
        socket->setReceiveTimeout(_handshakeTimeout);
        start(std::move(socket), true, Poco::Thread::PRIO_HIGHEST);
        return true;
    } catch (const Poco::Exception& e) {
        setLastError(e.displayText());
        logLine(LogError, "[network/websocket] (%i) %s", e.code(), e.displayText().c_str());
        // The reset is told by its class, not by its number, which differs between systems.
        if (dynamic_cast<const Poco::Net::ConnectionResetException*>(&e))
            status = StatusResetByPeer;
        else if (dynamic_cast<const Poco::Net::WebSocketException*>(&e) && e.code() == WebSocket::WS_ERR_NO_HANDSHAKE)
            status = StatusUpgradeRefused;
    } catch (const std::exception& e) {
        setLastError(e.what());
        logLine(LogError, "[network/websocket] %s", e.what());
    } catch (...) {
        setLastError("WebSocket client unknown Exception.");
        logLine(LogError, "[network/websocket] %s", "WebSocket client unknown Exception.");
    }
    fire(status);
    release();
    return false;
}

bool WebSocketClient::sendFrame(const void* payload, std::size_t length, int flags)
{
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    std::string error;
    {
        std::lock_guard<std::mutex> guard(socketMutex());
        if (!socket() || !isRunning() || _sendBroken)
            return false;
        try {
            const int sent = webSocket().sendFrame(payload, static_cast<int>(length), flags);
            if (sent >= 0 && static_cast<std::size_t>(sent) >= length)
                return true;
            error = "WebSocket frame sent in part.";
        } catch (const Poco::Exception& e) {
            error = e.displayText();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Whatever went out of this frame cannot be taken back: the peer would read the next bytes as its rest.
        _sendBroken = true;
    }
    // Reported without the socket lock: the status handlers may use the client.
    failFromAnyThread(error.empty() ? "WebSocket frame could not be sent." : error);
    return false;
}

void WebSocketClient::onReleasing()
{
    sendClose();
}

void WebSocketClient::sendClose()
{
    // Not after the peer's close, nor after a cut frame, where it would read as the rest of that frame.
    std::lock_guard<std::mutex> guard(socketMutex());
    if (socket() && !_peerGone && !_sendBroken) {
        try {
            webSocket().shutdown();
        } catch (...) {
            logLine(LogWarning, "%s", "[network/websocket] WebSocket shutdown fail.");
        }
    }
}

void WebSocketClient::onFrame(const char*, std::size_t, int) {}

void WebSocketClient::onControlFrame(int, const char*, std::size_t) {}

void WebSocketClient::onStarted()
{
    if (socket() && webSocket().available() > 0)
        receiveFrames();
}

void WebSocketClient::onReadable()
{
    receiveFrames();
}

void WebSocketClient::receiveFrames()
{
    do {
        int flags = 0;
        int n = 0;
        _frame.resize(0, false);
        try {
            n = webSocket().receiveFrame(_frame, flags);
        } catch (const Poco::Exception& e) {
            frameError(e.displayText());
            return;
        } catch (const std::exception& e) {
            frameError(e.what());
            return;
        }
        if (n <= 0 && flags == 0) {
            peerClosed(true);
            return;
        }
        const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
        const int opcode = flags & WebSocket::FRAME_OP_BITMASK;
        switch (opcode) {
        case WebSocket::FRAME_OP_PING:
            // Seen before it is answered: a peer that has its PONG finds the PING already counted.
            onControlFrame(opcode, _frame.begin(), length);
            sendFrame(_frame.begin(), length, int(WebSocket::FRAME_FLAG_FIN) | int(WebSocket::FRAME_OP_PONG));
            break;
        case WebSocket::FRAME_OP_PONG:
            onControlFrame(opcode, _frame.begin(), length);
            break;
        case WebSocket::FRAME_OP_CLOSE:
            onControlFrame(opcode, _frame.begin(), length);
            peerClosed(false);
            return;
        default:
            onFrame(_frame.begin(), length, flags);
            break;
        }
        if (!isRunning())
            return;
    } while (webSocket().available() > 0);
}

void WebSocketClient::peerClosed(bool streamEnded)
{
    // After a CLOSE frame the peer waits for ours; after the end of the stream nobody is listening.
    _peerGone = streamEnded;
    // Ending first: whoever waits for the peer learns at once that no answer will come.
    endFromReactor();
    if (!_closedReported) {
        _closedReported = true;
        fire(StatusPeerClosed);
    }
}

void WebSocketClient::frameError(const std::string& text)
{
    // A frame read in part leaves the stream out of step: the connection cannot go on.
    _peerGone = true;
    failFromReactor(text);
}

} // namespace Sorvane::Communication::Network
