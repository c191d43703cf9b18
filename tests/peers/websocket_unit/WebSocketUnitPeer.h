#pragma once

#include <jansson.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Poco::Net {
class HTTPServer;
class HTTPServerRequest;
class HTTPServerResponse;
class WebSocket;
} // namespace Poco::Net

namespace SorvaneTest {

// A fake unit's WebSocket side: serves "/ws", holds the unit's object tree as JSON and speaks the
// length-prefixed records (GET, SUB, UNSUB, SET, PUB) written from the protocol description only.
// Tests script it from their own thread; the server runs its connections on its own threads.
class WebSocketUnitPeer {
public:
    struct Record {
        int type = 0;
        std::string path;
        std::string payload; // JSON text as received, empty for GET, SUB and UNSUB
    };

    // Listens on address:port (one 127.0.0.N per test; port 80 as the unit uses needs root).
    WebSocketUnitPeer(const std::string& address, std::uint16_t port);
    ~WebSocketUnitPeer();
    WebSocketUnitPeer(const WebSocketUnitPeer&) = delete;
    WebSocketUnitPeer& operator=(const WebSocketUnitPeer&) = delete;

    std::uint16_t port() const;

    // The unit's tree; `setTree` replaces it (JSON text), `treeText` reads it back compact and sorted.
    void setTree(const std::string& json);
    std::string treeText(const std::string& path = "") const;

    // Merges `json` at `path` into the tree and publishes it to a client subscribed at or above it.
    void publish(const std::string& path, const std::string& json);

    // What the client sent, in order; waits up to `timeout`.
    std::optional<Record> popRecordWait(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    std::vector<Record> records() const;
    std::vector<std::string> subscriptions() const;
    bool waitForConnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    bool waitForDisconnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    int connections() const;

    // Answers the unit's other HTTP paths (404 without one), as the unit serves them on the same port.
    using HttpHandler = std::function<void(Poco::Net::HTTPServerRequest&, Poco::Net::HTTPServerResponse&)>;
    void setHttpHandler(HttpHandler handler);

    // Misbehaviour on request.
    void setRefuseUpgrade(bool refuse);      // answer the upgrade with 403
    void setSilent(bool silent);             // read but never answer
    void setSilentToSubscriptions(bool silent); // take a SUB but send nothing for it
    void setSplitRecords(bool split);        // cut each record into two frames
    void setPackRecords(bool pack);          // put the replies of one request and what follows into one frame
    // Apply each SET at once but publish its echo only after `delay`, in order, as a unit on a slow link does.
    void setEchoDelay(std::chrono::milliseconds delay);
    void sendRaw(const std::string& bytes);  // one binary frame with these bytes
    void sendPing(const std::string& payload);
    void sendClose();
    void closeSocket();                      // end the TCP connection without a CLOSE frame
    std::vector<std::string> pongs() const;  // payloads of the PONGs the client sent

    // A record as the unit writes it (for sendRaw).
    static std::string record(int type, const std::string& path, const std::string& payload);

private:
    class Handler;
    class Factory;
    friend class Handler;
    friend class Factory;

    void serve(Poco::Net::WebSocket& socket);
    void handleRecord(const Record& record, std::string& out);
    void sendFrames(const std::string& bytes);
    void sendDelayedEchoes();

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    json_t* _tree;
    std::deque<Record> _pending;
    std::vector<Record> _all;
    std::vector<std::string> _subscriptions;
    std::vector<std::string> _pongs;
    Poco::Net::WebSocket* _socket = nullptr; // the connection served, the newest
    int _connections = 0;
    int _serving = 0; // connection threads still inside serve()
    bool _refuse = false;
    bool _silent = false;
    bool _silentToSubscriptions = false;
    bool _split = false;
    bool _pack = false;
    bool _stopping = false;
    HttpHandler _httpHandler;
    std::chrono::milliseconds _echoDelay{0};
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> _echoes;
    std::condition_variable _echoDue;
    std::thread _echoThread;
    std::mutex _sendMutex;
    std::unique_ptr<Poco::Net::HTTPServer> _server;
};

} // namespace SorvaneTest
