/*
 * Lets C programs drive the telnet, WebSocket and HTTP peers through opaque structs, each
 * allocated by its start function and deleted by its stop function. The wait functions take what
 * the client sent off a queue, and those that look for a certain line or record discard the others
 * on the way, so a test has to wait in the order the client sends. For HTTP the queue is kept
 * here: the server's handler fills Requests and meters_peer_wait_request empties it.
 */
#include "UnitPeers.h"

#include "CopyOut.h"
#include "TelnetUnitPeer.h"
#include "WebSocketUnitPeer.h"

#include "HttpServerHost.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/StreamCopier.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

struct TelnetPeer {
    std::unique_ptr<SorvaneTest::TelnetUnitPeer> peer;
};

struct WebSocketPeer {
    std::unique_ptr<SorvaneTest::WebSocketUnitPeer> peer;
};

namespace {

// The mutex covers both the queue and the status, which the server's handler uses while the test
// waits on them.
struct Requests {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> texts;
    int status = 200;
};

// Records each request as "<method> <uri> <body>" and answers with the status given.
void serveMeters(Requests& requests, Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
{
    std::string body;
    // The body is read before the lock is taken, so a slow client does not hold up a waiting test.
    Poco::StreamCopier::copyToString(request.stream(), body);
    int status;
    {
        std::lock_guard lock(requests.mutex);
        requests.texts.push_back(request.getMethod() + " " + request.getURI() + " " + body);
        status = requests.status;
    }
    // The test is woken before the response goes out, so it may see a request that the client has
    // no answer to yet.
    requests.changed.notify_all();
    response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(status));
    response.setContentLength(0);
    response.send();
}

} // namespace

struct MetersPeer {
    Requests requests;
    std::unique_ptr<SorvaneTest::HttpServerHost> server;
};

extern "C" {

TelnetPeer* telnet_peer_start(const char* address, const char* dump)
{
    auto* peer = new TelnetPeer;
    peer->peer = std::make_unique<SorvaneTest::TelnetUnitPeer>(address, 44100);
    std::vector<std::string> lines;
    std::istringstream in(dump ? dump : "");
    // Empty lines are left out: "a\n\nb\n" gives the two lines "a" and "b", and a null dump gives
    // none.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    peer->peer->setStateDump(lines);
    return peer;
}

void telnet_peer_stop(TelnetPeer* peer)
{
    delete peer;
}

int telnet_peer_wait_command(TelnetPeer* peer, const char* prefix, char* line, size_t size)
{
    for (;;) {
        // The 3 s start anew after each line that does not match.
        const auto next = peer->peer->popCommandWait(std::chrono::milliseconds(3000));
        if (!next)
            return 0;
        // Only the beginning has to agree: the prefix "GET" accepts "GET A" but not the shorter
        // "GE".
        if (next->compare(0, std::strlen(prefix), prefix) == 0) {
            SorvaneTest::copyOut(*next, line, size);
            return 1;
        }
    }
}

int telnet_peer_next_command(TelnetPeer* peer, int timeout_ms, char* line, size_t size)
{
    const auto next = peer->peer->popCommandWait(std::chrono::milliseconds(timeout_ms));
    if (!next)
        return 0;
    SorvaneTest::copyOut(*next, line, size);
    return 1;
}

void telnet_peer_send_line(TelnetPeer* peer, const char* line)
{
    peer->peer->sendLines({line});
}

int telnet_peer_wait_disconnection(TelnetPeer* peer)
{
    return peer->peer->waitForDisconnection() ? 1 : 0;
}

void telnet_peer_close(TelnetPeer* peer)
{
    peer->peer->closeConnection();
}

WebSocketPeer* ws_peer_start(const char* address, const char* tree)
{
    auto* peer = new WebSocketPeer;
    peer->peer = std::make_unique<SorvaneTest::WebSocketUnitPeer>(address, 80);
    peer->peer->setTree(tree);
    return peer;
}

void ws_peer_stop(WebSocketPeer* peer)
{
    delete peer;
}

void ws_peer_publish(WebSocketPeer* peer, const char* path, const char* json)
{
    peer->peer->publish(path, json);
}

int ws_peer_wait_record(WebSocketPeer* peer, int type, const char* path, char* payload, size_t size)
{
    for (;;) {
        const auto record = peer->peer->popRecordWait(std::chrono::milliseconds(3000));
        if (!record)
            return 0;
        // Type and path both have to match; a record of the right path but another type is
        // dropped, and the wait starts again.
        if (record->type == type && record->path == path) {
            SorvaneTest::copyOut(record->payload, payload, size);
            return 1;
        }
    }
}

int ws_peer_wait_disconnection(WebSocketPeer* peer)
{
    return peer->peer->waitForDisconnection() ? 1 : 0;
}

MetersPeer* meters_peer_start(const char* address, int status)
{
    auto* peer = new MetersPeer;
    // Set before the server exists, since a request may be handled as soon as it runs.
    peer->requests.status = status;
    Poco::Net::ServerSocket socket;
    // Reusing the address lets a new peer bind port 80 while connections of an earlier one are
    // still in TIME_WAIT.
    socket.bind(Poco::Net::SocketAddress(address, 80), true, false);
    socket.listen();
    peer->server = std::make_unique<SorvaneTest::HttpServerHost>(socket, [peer](auto& request, auto& response, auto&) {
        serveMeters(peer->requests, request, response);
    });
    return peer;
}

void meters_peer_stop(MetersPeer* peer)
{
    // The handler holds a plain pointer to this struct, so the server is taken down while the
    // requests it writes to still exist.
    if (peer)
        peer->server.reset();
    delete peer;
}

int meters_peer_wait_request(MetersPeer* peer, char* text, size_t size)
{
    std::unique_lock lock(peer->requests.mutex);
    // The predicate is checked before any waiting, so a request that came before this call is
    // returned at once.
    if (!peer->requests.changed.wait_for(lock, std::chrono::seconds(3),
                                         [&] { return !peer->requests.texts.empty(); }))
        return 0;
    SorvaneTest::copyOut(peer->requests.texts.front(), text, size);
    peer->requests.texts.pop_front();
    return 1;
}

int send_datagram(const char* from, int port, const unsigned char* bytes, size_t length)
{
    try {
        // Port 0 lets the system choose the sending port; the receiver sees the given address as
        // the sender.
        Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress(from, 0), false);
        socket.sendTo(bytes, static_cast<int>(length),
                      Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
        return 1;
    } catch (const Poco::Exception&) {
        return 0;
    }
}

} // extern "C"
