/*
 * Connects the stream and datagram clients to real loopback sockets and checks the order of the
 * status codes they report. The small client classes read on the reactor thread while the test
 * thread sends, waits and compares, so what they share is locked or atomic. A StatusRecorder is
 * attached before connecting, so that it sees the first code too. The last two tests check that no
 * threads are left over and that a broken pipe does not end the process.
 */
#include "network/DatagramSocketClient.h"
#include "network/StreamSocketClient.h"

#include "StatusRecorder.h"
#include "Waiting.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Network;
using SorvaneTest::StatusRecorder;
using SorvaneTest::threadCount;
using SorvaneTest::waitUntil;
using namespace std::chrono_literals;

namespace {

// Reads what comes; a receive of 0 bytes ends the connection from the reactor thread.
class LineStreamClient : public StreamSocketClient {
public:
    explicit LineStreamClient(std::size_t size = 64) : StreamSocketClient(size) {}
    // The reactor thread calls onReadable, which uses _mutex and _received; it has to be halted
    // here, before those members are destroyed.
    ~LineStreamClient() override { haltReactor(); }

    bool send(const std::string& bytes) { return queueForSending(bytes.data(), bytes.size()); }
    std::string received() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _received;
    }

protected:
    void onReadable() override
    {
        char bytes[256];
        const int n = streamSocket().receiveBytes(bytes, sizeof bytes);
        // The return also keeps a negative count away from the cast below, which would turn it
        // into a huge length.
        if (n <= 0) {
            endFromReactor();
            return;
        }
        // Locked after the receive, so received() is not held up while bytes are being read.
        std::lock_guard<std::mutex> guard(_mutex);
        _received.append(bytes, static_cast<std::size_t>(n));
    }

private:
    mutable std::mutex _mutex;
    std::string _received;
};

class CountingDatagramClient : public DatagramSocketClient {
public:
    ~CountingDatagramClient() override { haltReactor(); }
    int count() const { return _count; }
    // The client connects with port 0, so the sender has to ask which port the kernel chose.
    int boundPort() { return datagramSocket().address().port(); }

protected:
    void onReadable() override
    {
        char bytes[64];
        Poco::Net::SocketAddress sender;
        // 0 counts as well: an empty datagram is a valid message, unlike 0 bytes on a stream.
        if (datagramSocket().receiveFrom(bytes, sizeof bytes, sender) >= 0)
            ++_count;
    }

private:
    std::atomic<int> _count{0};
};

// A listener on a port of the kernel's choice: test runs of several trees share the loopback addresses.
Poco::Net::ServerSocket listenOn(const std::string& address)
{
    Poco::Net::ServerSocket server;
    server.bind(Poco::Net::SocketAddress(address, 0), false);
    // Once listening, the kernel completes connections by itself. That lets the tests connect
    // first and accept afterwards on a single thread.
    server.listen();
    // Poco sockets are handles, so the returned copy refers to the same listening socket.
    return server;
}

int portOf(const Poco::Net::ServerSocket& server)
{
    return server.address().port();
}

} // namespace

TEST(SocketClient, DisconnectWithoutConnectionFiresOnly104)
{
    LineStreamClient client;
    StatusRecorder recorder(client);
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "104");
    EXPECT_FALSE(client.isConnected());
}

// Needs port 44101 on this address to have no listener. Status 0 is missing because no connection
// was made, yet 200 still ends the sequence.
TEST(SocketClient, RefusedConnectFires102Then200)
{
    LineStreamClient client;
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.connect("127.0.0.10", 44101, false));
    EXPECT_EQ(StatusRecorder::text(recorder.statuses()), "102,200");
    EXPECT_FALSE(client.lastError().empty());
    EXPECT_FALSE(client.isConnected());
}

TEST(SocketClient, UserDisconnectFires0Then100Then200WithoutShutdown)
{
    Poco::Net::ServerSocket server = listenOn("127.0.0.11");
    LineStreamClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.11", portOf(server), false));
    EXPECT_TRUE(client.isConnected());
    // Held until the end of the test, so the connection is ended by the client's disconnect and
    // not by the peer.
    Poco::Net::StreamSocket peer = server.acceptConnection();
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,100,200");
    EXPECT_FALSE(client.isConnected());
    // On a user's disconnect the release is reported outside the reactor thread; after a peer's
    // reset it comes from that thread.
    EXPECT_FALSE(recorder.firedOnPocoThread(200));
    // A second disconnect finds no connection.
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,100,200,104");
}

TEST(SocketClient, PeerResetFires102Then200FromTheReactorThread)
{
    Poco::Net::ServerSocket server = listenOn("127.0.0.12");
    LineStreamClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.12", portOf(server), false));
    {
        Poco::Net::StreamSocket peer = server.acceptConnection();
        peer.setLinger(true, 0); // close with a reset
        peer.close();
    }
    // The reset is noticed on the reactor thread at some later moment, so the test has to wait
    // before reading the codes.
    ASSERT_TRUE(recorder.waitFor(200));
    const std::vector<int> seen = recorder.withoutTimeouts();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 200);
    int releases = 0;
    // Adds 1 for a 200 and 0 otherwise: 0,102,200 gives 1, while a second release would give 2 and
    // fail.
    for (int s : seen)
        releases += s == 200;
    EXPECT_EQ(releases, 1) << StatusRecorder::text(seen);
    EXPECT_TRUE(recorder.firedOnPocoThread(200));
    EXPECT_FALSE(client.isConnected());
}

// The close makes receiveBytes return 0, and onReadable then calls endFromReactor. Status 100 is
// absent because nobody called disconnect up to then; the late disconnect adds just 104, not a
// second 200.
TEST(SocketClient, PeerCloseEndedByTheReactorReleasesOnce)
{
    Poco::Net::ServerSocket server = listenOn("127.0.0.13");
    LineStreamClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.13", portOf(server), false));
    server.acceptConnection().close();
    ASSERT_TRUE(recorder.waitFor(200));
    // The owner's disconnect after the end finds nothing to stop.
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,200,104");
}

TEST(SocketClient, SendBufferDeliversWholeCommandsAndRefusesOversizeOnes)
{
    Poco::Net::ServerSocket server = listenOn("127.0.0.14");
    // A buffer of 16 bytes: "mute 1\n" takes 7 and fits, while the 17 characters below are one too
    // many.
    LineStreamClient client(16);
    StatusRecorder recorder(client);
    EXPECT_FALSE(client.send("early\n")) << "nothing may be queued before connecting";
    ASSERT_TRUE(client.connect("127.0.0.14", portOf(server), false));
    Poco::Net::StreamSocket peer = server.acceptConnection();
    EXPECT_TRUE(client.send("mute 1\n"));
    EXPECT_FALSE(client.send(std::string(17, 'x'))) << "a command longer than the buffer must not be cut";
    // Makes a missing command fail after three seconds instead of blocking the test.
    peer.setReceiveTimeout(Poco::Timespan(3, 0));
    char bytes[64];
    const int n = peer.receiveBytes(bytes, sizeof bytes);
    ASSERT_GT(n, 0);
    // Read after both sends, so it also shows that no part of the refused command was sent.
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), "mute 1\n");
    peer.sendBytes("VOLUME -20.0\n", 13);
    EXPECT_TRUE(waitUntil([&] { return client.received() == "VOLUME -20.0\n"; }));
    client.disconnect();
    EXPECT_FALSE(client.send("late\n"));
}

TEST(SocketClient, DatagramClientReceivesOnItsPortAndReleases)
{
    CountingDatagramClient client;
    StatusRecorder recorder(client);
    ASSERT_TRUE(client.connect("127.0.0.15", 0));
    Poco::Net::DatagramSocket sender(Poco::Net::SocketAddress("127.0.0.15", 0), false);
    sender.sendTo("x", 1, Poco::Net::SocketAddress("127.0.0.15", static_cast<Poco::UInt16>(client.boundPort())));
    // The datagram has to be counted before disconnect, or it could be lost with the socket.
    EXPECT_TRUE(waitUntil([&] { return client.count() == 1; }));
    client.disconnect();
    EXPECT_EQ(StatusRecorder::text(recorder.withoutTimeouts()), "0,100,200");
}

TEST(SocketClient, IdlePeriodsAreStatus1OnlyForATransportThatReportsThem)
{
    // Counts its idle reactor periods; a transport that reports them is what the WebSocket persistance client is
    // once the unit has pinged.
    class IdleClient : public LineStreamClient {
    public:
        explicit IdleClient(bool reports) : _reports(reports) {}
        int ticks() const { return _ticks.load(); }

    protected:
        void onTick() override { ++_ticks; }
        bool reportsTimeouts() const override { return _reports; }

    private:
        const bool _reports;
        std::atomic<int> _ticks{0};
    };
    Poco::Net::ServerSocket server = listenOn("127.0.0.16");
    for (const bool reports : {false, true}) {
        IdleClient client(reports);
        // 50 ms, set before connecting; three idle periods then take about 150 ms.
        client.setReactorTimeout(Poco::Timespan(0, 50000));
        StatusRecorder recorder(client);
        ASSERT_TRUE(client.connect("127.0.0.16", portOf(server), false));
        Poco::Net::StreamSocket peer = server.acceptConnection();
        // Waits for ticks and not for statuses, so the client that reports nothing has been idle
        // as well and its count of 0 means something.
        ASSERT_TRUE(waitUntil([&] { return client.ticks() >= 3; }));
        client.disconnect();
        const auto statuses = recorder.statuses();
        const auto timeouts = std::count(statuses.begin(), statuses.end(), 1);
        if (reports)
            EXPECT_GE(timeouts, 3);
        else
            EXPECT_EQ(timeouts, 0) << StatusRecorder::text(statuses);
        EXPECT_EQ(statuses.back(), 200);
    }
}

TEST(SocketClient, ManyConnectDisconnectCyclesLeaveNoThreadBehind)
{
    Poco::Net::ServerSocket server = listenOn("127.0.0.17");
    // Taken before the first client exists, as the level the process has to return to.
    const int before = threadCount();
    for (int i = 0; i < 200; ++i) {
        auto client = std::make_unique<LineStreamClient>();
        StatusRecorder recorder(*client);
        ASSERT_TRUE(client->connect("127.0.0.17", portOf(server), false));
        Poco::Net::StreamSocket peer = server.acceptConnection();
        if (i % 2)
            peer.close(); // half of them end from the peer's side
        else
            client->disconnect();
        // Either side may have ended the connection; the release has to be complete before the
        // client is destroyed.
        ASSERT_TRUE(recorder.waitFor(200)) << "cycle " << i;
        // The recorder refers to the client and would otherwise outlive it, because reset destroys
        // the client before the end of the loop body.
        recorder.detach();
        client.reset();
    }
    // Waited for, since a finished thread may still be counted for a moment.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; })) << threadCount() << " threads, " << before << " before";
}

TEST(SocketClient, AWriteToAGonePeerIsAnErrorNotTheProcessEnd)
{
    LineStreamClient client; // the first client makes the process ignore broken pipes
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(pair[1]);
    // Cleared so that the EPIPE checked below can only come from the write.
    errno = 0;
    // The other end is closed. By default this write would raise SIGPIPE and end the process; with
    // the signal ignored it returns -1.
    EXPECT_EQ(::write(pair[0], "bye\n", 4), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(pair[0]);
}
