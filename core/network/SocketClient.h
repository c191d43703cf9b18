#pragma once

#include "network/ReactorWakeUp.h"

#include <Poco/BasicEvent.h>
#include <Poco/Event.h>
#include <Poco/Net/Socket.h>
#include <Poco/Net/SocketNotification.h>
#include <Poco/Net/SocketReactor.h>
#include <Poco/RunnableAdapter.h>
#include <Poco/Thread.h>
#include <Poco/Timespan.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Sorvane::Communication::Network {

// Base of every network client: one socket, one reactor, one thread running that reactor.
//
// Every change of the connection is reported through `socketEvent`. A connection always ends with status 200,
// exactly once, as the client's last act: fired on the thread that called `disconnect`/`stop` (after the reactor
// thread was joined), or on the reactor thread when the connection ended by itself (socket error, peer close,
// subclass decision) after its loop has ended. Nothing from the reactor is fired before status 0 was delivered.
// The owner deletes the client after 200, from a thread other than the reactor's; the destructor joins what is
// left of the reactor thread. A client is used for one connection.
//
// Threads: connect, disconnect, stop and the getters from any thread; a reactor handler that calls stop or
// disconnect only asks the loop to end. The on* handlers and onTick run on the reactor thread.
class SocketClient {
public:
    enum Status : std::uint8_t {
        StatusConnected = 0,
        StatusTimeout = 1,
        StatusPeerClosed = 2,
        StatusDisconnected = 100,
        StatusShutdown = 101,
        StatusError = 102,
        StatusResetByPeer = 103,
        StatusNotConnected = 104,
        StatusUpgradeRefused = 105,
        StatusReleased = 200,
    };

    struct SocketClientArgs {
        SocketClient* client;
        std::uint8_t& status;
    };

    // Status reports; delegates run on the thread that fires (see above) and must not block on the reactor.
    Poco::BasicEvent<const SocketClientArgs> socketEvent;

    SocketClient();
    virtual ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // True while the socket object exists.
    virtual bool isConnected() const;
    // Ends the reactor thread, then releases. On the reactor thread it only asks the loop to end.
    virtual void stop();
    // Deletes the socket if any and fires 200 (once per client).
    virtual void release();
    virtual void onWritable() {}
    virtual void onReadable() {}
    virtual void onTimeout() {}

    // Connected: fires 100, then stops. Otherwise fires 104 only.
    virtual void disconnect();

    void setIdentifier(const std::string& identifier);
    std::string identifier() const;
    std::string host() const;
    int port() const;
    std::string lastError() const;

    // Reactor poll time-out: the status-1 period and the longest wait of a join. 1 s unless set before connect.
    void setReactorTimeout(const Poco::Timespan& timeout);

protected:
    // Called by a transport's connect once its socket is open: registers the readable, shutdown, error and
    // time-out handlers (and idle when asked), starts the thread, fires 0.
    void start(std::unique_ptr<Poco::Net::Socket> socket, bool withIdle, Poco::Thread::Priority priority);
    // A transport's connect: keeps the endpoint, opens the socket with `open` (which throws on a failure) and
    // starts it. On a failure `lastError` is the reason, logged under `tag`, then 102 and the release (200);
    // `unknownError` is the reason when the exception says none. Any thread but the reactor's.
    bool openAndStart(const std::string& host, int port, const std::function<std::unique_ptr<Poco::Net::Socket>()>& open,
                      Poco::Thread::Priority priority, const char* tag, const char* unknownError);
    void setEndpoint(const std::string& host, int port);
    void setLastError(const std::string& text);

    // Reactor thread: the connection ends by itself. The socket is no longer polled once the current handler
    // returns; the thread then releases (200). Returns false when the connection was already ending.
    bool endFromReactor();
    bool onReactorThread() const;
    // True from start until the connection begins to end.
    bool isRunning() const;

    // Subclasses with data to send; any thread. Adding is refused once the connection is ending.
    void addWritableHandler();
    void removeWritableHandler();
    // Reactor thread: the connection fails by itself; `lastError` = text, logged under the component tag, 102,
    // then the end as above.
    void failFromReactor(const std::string& text, const char* tag = "network/socket");
    // Any thread: the same failure, reported from the reactor thread (at once when called there), so that 102
    // still comes before 200. Ignored once the connection is ending.
    void failFromAnyThread(const std::string& text);
    // Reactor thread, after every poll that found nothing to read (at least once per reactor time-out).
    virtual void onTick() {}
    // Whether an idle reactor period is reported as status 1 (reactor thread). Only the WebSocket persistance
    // client reports them, once the unit has shown its keep-alive: the silence of other links means nothing, and
    // a status 1 a second would only make the user interface redraw.
    virtual bool reportsTimeouts() const { return false; }
    // Reactor thread, once, before the first poll: after status 0 was delivered, or while it is being delivered
    // when receivesDuringConnectReport.
    virtual void onStarted() {}
    // True for a client whose own handler of status 0 talks with the peer: its reactor receives while status 0 is
    // being delivered. Statuses from the reactor still wait for that delivery (an idle period is not reported).
    virtual bool receivesDuringConnectReport() const { return false; }
    // The connection has begun to end by itself, before the end is reported; reactor thread.
    virtual void onEnding() {}
    // In release, once no handler can run any more and before the socket is deleted; any thread.
    virtual void onReleasing() {}
    // Derived destructors call this first so that no handler runs into a half-destroyed object.
    void haltReactor() noexcept;

    void fire(std::uint8_t status);

    // The socket, or null. Reactor handlers use it freely (it is released only after the loop ended); other
    // threads hold `socketMutex` while they use it.
    Poco::Net::Socket* socket() const { return _socket.get(); }
    std::mutex& socketMutex() const { return _socketMutex; }

private:
    enum class State { Idle, Connected, Stopping, EndingOnReactor, Released };

    class ClientReactor : public Poco::Net::SocketReactor {
    public:
        explicit ClientReactor(SocketClient& owner) : _owner(owner) {}

    protected:
        void onTimeout() override;

    private:
        SocketClient& _owner;
    };

    void runReactor();
    void removeHandlers();
    void joinThread();
    void handleReadable(const Poco::AutoPtr<Poco::Net::ReadableNotification>&);
    void handleWritable(const Poco::AutoPtr<Poco::Net::WritableNotification>&);
    void handleError(const Poco::AutoPtr<Poco::Net::ErrorNotification>&);
    void handleTimeout(const Poco::AutoPtr<Poco::Net::TimeoutNotification>&);
    void handleIdle(const Poco::AutoPtr<Poco::Net::IdleNotification>&);
    void handleShutdown(const Poco::AutoPtr<Poco::Net::ShutdownNotification>&);
    void handleWakeUp(const Poco::AutoPtr<Poco::Net::ReadableNotification>&);

    mutable std::mutex _mutex; // the strings and the state; never held while calling out
    std::string _lastError;
    std::string _identifier;
    std::string _host;
    int _port = 80;
    State _state = State::Idle;
    bool _released = false;

    // Orders handler registration against the end of the connection. Removing a handler waits for a running
    // call of it, so removal under this lock happens only when no handler can run.
    std::mutex _handlerMutex;
    bool _registered = false;
    bool _withIdle = false;
    Poco::Net::Socket _handle; // the registered socket (shares the impl of *_socket)

    std::mutex _joinMutex; // one joiner at a time
    bool _threadStarted = false;
    bool _threadJoined = false;

    mutable std::mutex _socketMutex;
    std::unique_ptr<Poco::Net::Socket> _socket;

    std::string _pendingFailure; // under _mutex: a failure found on another thread, for the reactor to report
    bool _failurePending = false;

    ReactorWakeUp _wakeUp;
    ClientReactor _reactor;
    Poco::Event _startReported{Poco::Event::EVENT_MANUALRESET};
    Poco::Event _mayPoll{Poco::Event::EVENT_MANUALRESET};
    Poco::RunnableAdapter<SocketClient> _runnable;
    Poco::Thread _thread;
};

} // namespace Sorvane::Communication::Network
