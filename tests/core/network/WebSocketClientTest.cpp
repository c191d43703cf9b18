/*
 * Checks a WebSocket client for whole frames in both directions, ping and close handling, and the
 * status codes of each way a connection can fail or end. FrameClient stores what the reactor
 * thread delivers, so that tests can wait for it and read it under a lock. WebSocketUnitPeer plays
 * the well-behaved server, while RawServer gives the test the bare socket for servers that stall,
 * reset or stop reading. The status recorder is attached before connect, because a failed connect
 * fires its codes before it returns.
 */
#include "network/WebSocketClient.h"

#include "StatusRecorder.h"
#include "Waiting.h"
#include "WebSocketUnitPeer.h"

#include <Poco/Base64Encoder.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/SHA1Engine.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Network;
using SorvaneTest::StatusRecorder;
using SorvaneTest::WebSocketUnitPeer;
using namespace std::chrono_literals;

namespace {


class FrameClient : public WebSocketClient {
public:
    FrameClient() : WebSocketClient(4096) {}
    // The reactor thread calls the overrides below, which use this class's members. It has to stop
    // here, since by the time the base destructor runs those members are gone.
    ~FrameClient() override { haltReactor(); }

    // Waits for at least this many frames. The predicate also covers frames that came before the
    // call, as well as spurious wake-ups.
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout = 5000ms)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] { return _frames.size() >= count; });
    }
    std::vector<std::string> frames()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _frames;
    }
    std::vector<int> controlOpcodes()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _control;
    }

protected:
    void onFrame(const char* payload, std::size_t length, int flags) override
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // The mask strips the other flag bits, such as the end-of-message bit, and leaves the
        // opcode.
        EXPECT_EQ(flags & Poco::Net::WebSocket::FRAME_OP_BITMASK, Poco::Net::WebSocket::FRAME_OP_BINARY);
        // Built from pointer and length, because binary payloads can contain zero bytes.
        _frames.emplace_back(payload, length);
        _changed.notify_all();
    }
    // Does not notify anyone; tests read these opcodes after waiting for something else.
    void onControlFrame(int opcode, const char*, std::size_t) override
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _control.push_back(opcode);
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _frames;
    std::vector<int> _control;
};

// Shows at most max bytes for failure messages and does not mark a cut. The cast to unsigned char
// keeps bytes from 0x80 up from giving a negative index: 0xaf gives digits 10 and 15, written as
// "af ".
std::string hex(const std::string& bytes, std::size_t max = 24)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[i]) & 15];
        out += ' ';
    }
    return out;
}

// Accepts connections and runs `reply` on each from its own thread.
class RawServer {
public:
    // Serves exactly one connection. Port 0 lets the system pick a free port, and listening before
    // the thread starts means a client can connect as soon as the constructor returns.
    RawServer(const std::string& address, std::function<void(Poco::Net::StreamSocket&)> reply)
    {
        _server.bind(Poco::Net::SocketAddress(address, 0), false);
        _server.listen();
        _thread = std::thread([this, reply] {
            // Blocks until a client connects. The destructor joins this thread, so each test has
            // to connect once.
            Poco::Net::StreamSocket peer = _server.acceptConnection();
            reply(peer);
            std::unique_lock<std::mutex> lock(_mutex);
            // Keeps the socket open after reply has returned, until the destructor runs or 5 s
            // pass. Without this the client would see a close instead of a silent server.
            _done.wait_for(lock, 5s, [&] { return _stopping; });
        });
    }
    ~RawServer()
    {
        {
            // Set under the mutex so that the change cannot fall between the thread's check of the
            // flag and its going to sleep, which would lose the wake-up.
            std::lock_guard<std::mutex> guard(_mutex);
            _stopping = true;
        }
        _done.notify_all();
        _thread.join();
    }

    Poco::UInt16 port() const { return _server.address().port(); }

private:
    Poco::Net::ServerSocket _server;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _done;
    bool _stopping = false;
};

// Answers the upgrade by hand, then never reads again.
void upgradeThenStopReading(Poco::Net::StreamSocket& peer)
{
    // A small receive buffer fills quickly once nobody reads, so the client's send gets stuck
    // early.
    peer.setReceiveBufferSize(4096);
    peer.setReceiveTimeout(Poco::Timespan(2, 0));
    std::string request;
    char bytes[512];
    // The request can arrive in pieces, so bytes are collected until the blank line that ends the
    // HTTP headers.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = peer.receiveBytes(bytes, sizeof bytes);
        if (n <= 0)
            return;
        request.append(bytes, std::size_t(n));
    }
    const std::string field = "Sec-WebSocket-Key: ";
    const std::size_t at = request.find(field);
    if (at == std::string::npos)
        return;
    const std::size_t from = at + field.size();
    const std::string key = request.substr(from, request.find("\r\n", from) - from);
    Poco::SHA1Engine sha1;
    // RFC 6455 wants the key joined with this fixed GUID, hashed with SHA-1 and sent back in
    // Base64. A client rejects the upgrade if the value does not match.
    sha1.update(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    std::ostringstream accept;
    {
        Poco::Base64Encoder base64(accept);
        const auto& digest = sha1.digest();
        base64.write(reinterpret_cast<const char*>(digest.data()), std::streamsize(digest.size()));
    }
    const std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Accept: " + accept.str() + "\r\n\r\n";
    peer.sendBytes(reply.data(), int(reply.size()));
}

} // namespace

TEST(WebSocketClient, BinaryFramesBothWaysThenUserDisconnect)
{
    WebSocketUnitPeer peer("127.0.0.20", 0);
    peer.setTree(R"({"config":{"name":"Studio A"}})");
    FrameClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.20", "/ws", peer.port()));
    const std::string get = WebSocketUnitPeer::record(0, "/config", "");
    EXPECT_TRUE(client.sendFrame(get.data(), get.size()));
    auto record = peer.popRecordWait();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type, 0);
    EXPECT_EQ(record->path, "/config");
    ASSERT_TRUE(client.waitForFrames(1));
    const std::string reply = client.frames().front();
    // Makes the access to reply[4] below valid; being an ASSERT, it stops the test on a shorter
    // reply.
    ASSERT_GT(reply.size(), 5u);
    EXPECT_EQ(reply[4], 0) << hex(reply);
    EXPECT_NE(reply.find("Studio A"), std::string::npos) << hex(reply);
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,100,200");
    EXPECT_TRUE(peer.waitForDisconnection());
    // After the disconnect a send is refused with false.
    EXPECT_FALSE(client.sendFrame(get.data(), get.size()));
}

TEST(WebSocketClient, FramesLargerThanTheStreamBuffersArriveWhole)
{
    WebSocketUnitPeer peer("127.0.0.21", 0);
    FrameClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.21", "/ws", peer.port()));
    // connect can return before the peer has registered the connection, and sendRaw needs one to
    // send on.
    ASSERT_TRUE(peer.waitForConnection());
    // One MiB is 256 times the client's 4096-byte buffer. Since 7 is odd, i * 7 runs through all
    // 256 byte values before repeating, so pieces in the wrong place show up unless they moved by
    // a multiple of 256.
    std::string big(1 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    peer.sendRaw(big);
    // Arrives intact only if the client finds the exact end of the large frame.
    peer.sendRaw("small");
    ASSERT_TRUE(client.waitForFrames(2));
    EXPECT_EQ(client.frames()[0].size(), big.size());
    // Compared as a bool so that a failure does not print a megabyte of data.
    EXPECT_TRUE(client.frames()[0] == big);
    EXPECT_EQ(client.frames()[1], "small");
    client.disconnect();
}

TEST(WebSocketClient, FrameOverTheMaximumEndsWith102Then200)
{
    WebSocketUnitPeer peer("127.0.0.22", 0);
    FrameClient client;
    client.setMaxPayloadSize(1000);
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.22", "/ws", peer.port()));
    ASSERT_TRUE(peer.waitForConnection());
    // One byte over the limit of 1000 set above.
    peer.sendRaw(std::string(1001, 'x'));
    ASSERT_TRUE(recorder.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,102,200");
    EXPECT_FALSE(client.lastError().empty());
}

TEST(WebSocketClient, PingPayloadIsEchoedInThePong)
{
    WebSocketUnitPeer peer("127.0.0.23", 0);
    FrameClient client;
    ASSERT_TRUE(client.connect("127.0.0.23", "/ws", peer.port()));
    ASSERT_TRUE(peer.waitForConnection());
    peer.sendPing("abc");
    // The result is not needed: after a time-out the size check below fails the test.
    SorvaneTest::waitUntil([&] { return !peer.pongs().empty(); });
    ASSERT_EQ(peer.pongs().size(), 1u);
    EXPECT_EQ(peer.pongs()[0], "abc");
    // Read without a wait, so the ping has to be recorded by the time its pong has reached the
    // peer.
    EXPECT_EQ(client.controlOpcodes(), std::vector<int>{Poco::Net::WebSocket::FRAME_OP_PING});
    client.disconnect();
}

TEST(WebSocketClient, PeerCloseFrameFires2Then200)
{
    WebSocketUnitPeer peer("127.0.0.24", 0);
    FrameClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.24", "/ws", peer.port()));
    ASSERT_TRUE(peer.waitForConnection());
    peer.sendClose();
    ASSERT_TRUE(recorder.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,2,200");
    client.disconnect();
    // The peer's close has already released the connection, so disconnect() adds only 104.
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,2,200,104");
}

TEST(WebSocketClient, PeerDropWithoutCloseFrameFires2Then200)
{
    WebSocketUnitPeer peer("127.0.0.93", 0);
    FrameClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.93", "/ws", peer.port()));
    ASSERT_TRUE(peer.waitForConnection());
    // Closes the TCP connection without a CLOSE frame. The codes equal those of a proper close;
    // only the empty list of control opcodes tells the two apart.
    peer.closeSocket();
    ASSERT_TRUE(recorder.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,2,200");
    EXPECT_TRUE(client.controlOpcodes().empty()) << "no CLOSE frame came";
}

TEST(WebSocketClient, FrameSentInPartEndsWith102Then200AndNothingFollows)
{
    // A peer that stops reading fills the socket buffers: the send times out with part of the frame gone, and
    // the rest of the stream would be read as that frame's payload.
    RawServer server("127.0.0.94", upgradeThenStopReading);
    FrameClient client;
    client.setHandshakeTimeout(Poco::Timespan(0, 300000));
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.94", "/ws", server.port()));
    // 16 MiB is meant to be far more than the socket buffers on both sides take in, so the send
    // cannot finish.
    const std::string big(16u << 20, 'x');
    EXPECT_FALSE(client.sendFrame(big.data(), big.size()));
    // Even a tiny frame has to be refused now, since the peer would take its bytes for the rest of
    // the large one.
    EXPECT_FALSE(client.sendFrame("small", 5));
    ASSERT_TRUE(recorder.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,102,200");
    EXPECT_FALSE(client.lastError().empty());
    EXPECT_FALSE(client.isConnected());
}

TEST(WebSocketClient, RefusedUpgradeFires105Then200)
{
    WebSocketUnitPeer peer("127.0.0.25", 0);
    peer.setRefuseUpgrade(true);
    FrameClient client;
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.connect("127.0.0.25", "/ws", peer.port()));
    // The server answered but declined the upgrade, which gives 105; a reset during the handshake
    // gives 103, and a refused connect or a time-out 102.
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "105,200");
}

TEST(WebSocketClient, ResetDuringTheHandshakeFires103Then200)
{
    RawServer server("127.0.0.26", [](Poco::Net::StreamSocket& peer) {
        char bytes[512];
        peer.setReceiveTimeout(Poco::Timespan(2, 0));
        // An exception that left the thread function would end the whole program, so a failed read
        // is swallowed and the reset still follows.
        try {
            peer.receiveBytes(bytes, sizeof bytes);
        } catch (...) {
        }
        // With a linger time of 0, close() sends a reset instead of an orderly end of stream.
        peer.setLinger(true, 0);
        peer.close();
    });
    FrameClient client;
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.connect("127.0.0.26", "/ws", server.port()));
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "103,200") << client.lastError();
}

TEST(WebSocketClient, SilentServerEndsInAHandshakeTimeout)
{
    // Replies nothing, and RawServer then holds the socket open for up to 5 s, well beyond the 300
    // ms handshake limit.
    RawServer server("127.0.0.27", [](Poco::Net::StreamSocket&) {});
    FrameClient client;
    client.setHandshakeTimeout(Poco::Timespan(0, 300000));
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.connect("127.0.0.27", "/ws", server.port()));
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "102,200");
}

TEST(WebSocketClient, RefusedConnectFires102Then200)
{
    FrameClient client;
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.connect("127.0.0.28", "/ws", 47999));
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "102,200");
}

TEST(WebSocketClient, ManyConnectDisconnectCyclesEachReleaseOnce)
{
    WebSocketUnitPeer peer("127.0.0.29", 0);
    for (int i = 0; i < 200; ++i) {
        auto client = std::make_unique<FrameClient>();
        StatusRecorder recorder(*client);
        ASSERT_TRUE(client->connect("127.0.0.29", "/ws", peer.port())) << "cycle " << i;
        client->disconnect();
        // Compares the full list, so a second 200 or a missing 100 in any cycle fails. ASSERT
        // stops at the first bad cycle instead of repeating the message.
        ASSERT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,100,200") << "cycle " << i;
        recorder.detach();
    }
}
