#pragma once

#include "network/WebSocketClient.h"
#include "persistance/PersistanceMessage.h"
#include "persistance/PersistanceMonitoringClient.h"

#include <Poco/BasicEvent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Sorvane::Communication::Persistance {

// The monitoring client of the WebSocket connection mode: the unit's object tree mirrored over length-prefixed
// records (GET, SUB, UNSUB, SET, PUB) carried in binary frames.
//
// Once the WebSocket is open, inside the delivery of status 0 and before the owner's handler of it, the client
// reads the unit's identification, fires `event` with 0, subscribes, and fires 1. A unit that does not answer the
// configuration's GET or a SUB ends the connection with 102, then 200. Publications are merged into the mirror on
// the reactor thread, where the parsers post their notifications. `disconnect` unsubscribes before the socket goes.
//
// Threads: connect and disconnect from one owner thread (never the reactor's); setters and getters from any
// thread; receiving, merging and the parsers on the reactor thread. Only one GET or SUB waits at a time (the
// connect sequence); the mirror lock is never held while waiting.
class WebSocketPersistanceMonitoringClient : public Network::WebSocketClient, public PersistanceMonitoringClient {
public:
    struct WebSocketPersistanceMonitoringArgs {
        WebSocketPersistanceMonitoringClient* client;
        std::uint8_t& status;
    };

    enum InitializationStatus : std::uint8_t {
        InitializationIdentified = 0, // identification read, subscriptions about to be sent
        InitializationDone = 1,       // subscriptions sent
    };

    // Longest wait for the reply to a GET or SUB, unless set.
    static constexpr long kReplyTimeoutMs = 5000;

    // Fired on the connecting thread with the mirror lock held, like the parsers' posts; a delegate must not wait
    // for a reply.
    Poco::BasicEvent<const WebSocketPersistanceMonitoringArgs> event;

    explicit WebSocketPersistanceMonitoringClient(std::size_t bufferSize = 5u << 20);
    ~WebSocketPersistanceMonitoringClient() override;

    // Opens the WebSocket and runs the connect sequence on this thread. False when the socket could not be opened.
    bool connect(const std::string& host, const std::string& path, int port) override;

    // Writes one record; a GET or SUB waits for its reply (a time-out throws Poco::TimeoutException).
    bool sendMessage(PersistanceMessage& message);
    // The subtree at the path, owned by `out`; false when no reply came with data.
    bool get(const std::string& path, Poco::AutoPtr<OgfObject>& out);
    bool subscribe(const std::string& path);
    bool unsubscribe(const std::string& path);
    // A SET of the value. A scalar is skipped when the unit holds it already: the value last sent while that SET's
    // echo is awaited (for at most the reply time-out), else the mirror's.
    bool write(const std::string& path, const Object& value) override;

    // Microseconds since the epoch of the last frame read, 0 before the first.
    std::int64_t lastReadTime() const noexcept { return _lastReadTime.load(); }
    // Milliseconds since the last frame read; 0 before the first.
    std::int64_t msSinceLastMessage() const noexcept;

    void setReplyTimeout(long milliseconds) noexcept { _replyTimeoutMs.store(milliseconds); }

protected:
    void onFrame(const char* payload, std::size_t length, int flags) override;
    void onControlFrame(int opcode, const char* payload, std::size_t length) override;
    // The unit's silence is reported (status 1 once per idle second) only after its first PING.
    bool reportsTimeouts() const override { return _pingSeen.load(); }
    // The connect sequence talks with the unit while status 0 is being delivered.
    bool receivesDuringConnectReport() const override { return true; }
    // A request waiting for the unit fails at once.
    void onEnding() override { failPending(); }

private:
    // The one request waiting for its reply; shared with the reactor so that a late reply finds it still alive.
    struct PendingReply {
        int type = PersistanceGet;
        std::mutex mutex;
        std::condition_variable released;
        bool done = false;
        bool failed = false;
        Poco::AutoPtr<OgfObject> data;
    };

    void onSocketEvent(const void* sender, const SocketClientArgs& args);
    void connectSequence();
    void failConnectSequence(const std::string& reason);
    void disconnectSequence();
    void fireInitialization(std::uint8_t status);

    void extractRecords();
    void handleRecord(const PersistanceRecord& record);
    void releasePending(int receivedType, const Object& data);
    void confirmEchoes(const std::string& path, const OgfObject& published);
    void failPending();
    void touch() noexcept;

    std::mutex _requestMutex; // one waiting request at a time
    std::mutex _pendingMutex;
    std::shared_ptr<PendingReply> _pending;

    // Scalar SETs whose echo the unit has not published yet, by path; under the state lock.
    struct SentValue {
        Object value;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::string, SentValue> _unechoed;

    std::string _received; // reactor thread only
    std::size_t _receivedOffset = 0;
    std::atomic<std::int64_t> _lastReadTime{0};
    std::atomic<bool> _pingSeen{false};
    std::atomic<long> _replyTimeoutMs{kReplyTimeoutMs};
};

} // namespace Sorvane::Communication::Persistance
