#pragma once

#include "network/StreamSocketClient.h"

#include <Poco/Buffer.h>
#include <Poco/Net/WebSocket.h>
#include <Poco/Timespan.h>

#include <cstddef>
#include <string>

namespace Sorvane::Communication::Network {

// WebSocket transport over HTTP/1.1, on the stream client (its buffers stay available to subclasses).
//
// Receiving: the readable handler reads whole frames, of any size up to the maximum payload, into a buffer that
// grows as needed. Data frames (text, binary, continuation) go to `onFrame`; a PING is answered with a PONG that
// echoes its payload; a CLOSE, or the end of the stream, is the peer's close: status 2, once, then the connection
// ends (200). A frame over the maximum, a malformed or a cut frame ends it with 102 then 200.
//
// Threads: connect and disconnect from any thread but the reactor's; `sendFrame` from any thread (one sender at a
// time, whole frames); `onFrame` and `onControlFrame` run on the reactor thread.
class WebSocketClient : public StreamSocketClient {
public:
    explicit WebSocketClient(std::size_t bufferSize);
    ~WebSocketClient() override;

    // Opens an HTTP session, upgrades it on `path`. False on failure, after 103 (connection reset by the peer),
    // 105 (no upgrade to WebSocket) or 102 (anything else), then 200.
    virtual bool connect(const std::string& host, const std::string& path, int port);

    // One whole frame; flags as Poco's (binary with FIN by default). False when not connected or when the frame
    // could not be sent whole. A send that fails or times out may have put part of the frame on the wire: the
    // connection then ends as on a socket error (102, then 200) and nothing more is sent on it.
    bool sendFrame(const void* payload, std::size_t length, int flags = Poco::Net::WebSocket::FRAME_BINARY);

    // Before connect. The handshake time-out also bounds every send and the wait for the rest of a frame.
    void setHandshakeTimeout(const Poco::Timespan& timeout);
    // Largest frame payload accepted; 16 MiB unless set.
    void setMaxPayloadSize(std::size_t bytes);

protected:
    // A text, binary or continuation frame; the bytes are valid during the call only.
    virtual void onFrame(const char* payload, std::size_t length, int flags);
    // A PING, PONG or CLOSE, before the client answers it.
    virtual void onControlFrame(int opcode, const char* payload, std::size_t length);

    void onReadable() override;
    // Frames that came with the handshake reply sit in Poco's buffer, where no poll sees them.
    void onStarted() override;
    // A peer that is still there gets a CLOSE frame before the socket goes.
    void onReleasing() override;

    Poco::Net::WebSocket& webSocket() { return static_cast<Poco::Net::WebSocket&>(*socket()); }

private:
    // A WebSocket is opened only through the upgrade on a path: the plain stream connect is out of reach.
    using StreamSocketClient::connect;

    void receiveFrames();
    void peerClosed(bool streamEnded);
    void frameError(const std::string& text);
    void sendClose();

    Poco::Timespan _handshakeTimeout{5, 0};
    std::size_t _maxPayload = 16u << 20;
    Poco::Buffer<char> _frame{0};
    bool _closedReported = false; // reactor thread
    bool _peerGone = false;       // reactor thread, then read by release after the loop ended
    bool _sendBroken = false;     // under socketMutex: a frame went out in part, the stream is out of step
};

} // namespace Sorvane::Communication::Network
