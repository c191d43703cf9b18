#pragma once

#include "network/SocketClient.h"

#include <Poco/FIFOBuffer.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <cstddef>
#include <mutex>
#include <string>

namespace Sorvane::Communication::Network {

// TCP transport: a stream socket on the reactor, with a receive buffer and a send buffer of the size given at
// construction.
//
// Threads: connect and disconnect from any thread but the reactor's; `queueForSending` from any thread; the
// buffers' own operations are locked (Poco), the receive buffer is used by the reactor thread only.
class StreamSocketClient : public SocketClient {
public:
    explicit StreamSocketClient(std::size_t bufferSize);
    ~StreamSocketClient() override;

    // Blocking: waits for the connection at most the connect time-out. Non-blocking: reports 0 at once and
    // leaves the outcome to the error handler. False (and 102, then 200) on failure.
    virtual bool connect(const std::string& host, int port, bool nonBlocking);

    // Longest wait of a blocking connect; 5 s unless set.
    void setConnectTimeout(const Poco::Timespan& timeout);

protected:
    Poco::FIFOBuffer& receiveBuffer() { return _receiveBuffer; }
    Poco::FIFOBuffer& sendBuffer() { return _sendBuffer; }
    // Reactor handlers only.
    Poco::Net::StreamSocket& streamSocket() { return static_cast<Poco::Net::StreamSocket&>(*socket()); }

    // Appends the bytes whole and asks for a writable notification; false, with nothing appended, when they do
    // not fit or the connection is ending.
    bool queueForSending(const char* bytes, std::size_t length);
    // Sends what the send buffer holds, from any thread, one sender at a time; false when nothing could go.
    bool flushSendBuffer();
    // Writable handler: sends what the send buffer holds; stops asking once it is empty.
    void onWritable() override;

private:
    Poco::FIFOBuffer _receiveBuffer;
    Poco::FIFOBuffer _sendBuffer;
    std::mutex _sendMutex;  // appending and the empty check that drops the writable handler
    std::mutex _drainMutex; // one thread at a time takes bytes out of the send buffer
    Poco::Timespan _connectTimeout{5, 0};
};

} // namespace Sorvane::Communication::Network
