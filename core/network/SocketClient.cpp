/*
 * Runs one socket on a Poco reactor with its own thread and reports each stage of the connection
 * through socketEvent. openAndStart opens the socket; start registers handlers, starts the thread
 * and sends the connect report, while the gates _mayPoll and _startReported hold the thread back.
 * _state decides who cleans up: an end asked for on another thread joins the reactor thread and
 * releases there, whereas an end on the reactor thread marks the state and lets runReactor release
 * after its loop. Both ways meet in release, which does its work once and sends the last report.
 */
#include "network/SocketClient.h"

#include "base/Logger.h"

#include <Poco/Exception.h>
#include <Poco/NObserver.h>

#include <csignal>
#include <exception>

namespace Sorvane::Communication::Network {

using Poco::Net::ErrorNotification;
using Poco::Net::IdleNotification;
using Poco::Net::ReadableNotification;
using Poco::Net::ShutdownNotification;
using Poco::Net::TimeoutNotification;
using Poco::Net::WritableNotification;

namespace {

// A peer that closes while we write must give an error code, not kill the process.
void ignoreBrokenPipe()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

template <class N>
using Observer = Poco::NObserver<SocketClient, N>;

} // namespace

void SocketClient::ClientReactor::onTimeout()
{
    // The base call delivers the time-out to the handlers, and one of them may end the connection,
    // so the running check has to come after it.
    SocketReactor::onTimeout();
    if (_owner.isRunning())
        _owner.onTick();
}

SocketClient::SocketClient() : _reactor(*this), _runnable(*this, &SocketClient::runReactor)
{
    ignoreBrokenPipe();
    // One second unless setReactorTimeout changes it. The same value is how long joinThread waits
    // before it logs a warning.
    _reactor.setTimeout(Poco::Timespan(1, 0));
}

SocketClient::~SocketClient()
{
    // Handlers use the socket, so the thread has to end before the socket is dropped.
    haltReactor();
    {
        std::lock_guard<std::mutex> guard(_socketMutex);
        _socket.reset();
    }
    logLine(LogLifeCycle, "[network/socket] Dealloc (%s)", identifier().c_str());
}

bool SocketClient::isConnected() const
{
    std::lock_guard<std::mutex> guard(_socketMutex);
    // Not the same as isRunning: once an end has begun, the state has left Connected, but the
    // socket stays until release resets it.
    return _socket != nullptr;
}

bool SocketClient::isRunning() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _state == State::Connected;
}

void SocketClient::setIdentifier(const std::string& identifier)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _identifier = identifier;
}

std::string SocketClient::identifier() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _identifier;
}

std::string SocketClient::host() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _host;
}

int SocketClient::port() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _port;
}

std::string SocketClient::lastError() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _lastError;
}

void SocketClient::setReactorTimeout(const Poco::Timespan& timeout)
{
    _reactor.setTimeout(timeout);
}

void SocketClient::setEndpoint(const std::string& host, int port)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _host = host;
    _port = port;
}

void SocketClient::setLastError(const std::string& text)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _lastError = text;
}

bool SocketClient::onReactorThread() const
{
    // current() is null on a thread that Poco did not start, so such a caller counts as being off
    // the reactor.
    return Poco::Thread::current() == &_thread;
}

// Handler exceptions stop here, because callers still have cleanup to do after a report. On the
// reactor thread each report waits for _startReported, which is set at few points and waited for
// many times, so that event must stay signalled once set.
void SocketClient::fire(std::uint8_t status)
{
    // Nothing from the reactor may overtake the connect report.
    if (onReactorThread())
        _startReported.wait();
    std::uint8_t value = status;
    const SocketClientArgs args{this, value};
    try {
        socketEvent.notify(this, args);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/socket] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/socket] %s", e.what());
    } catch (...) {
        logLine(LogError, "%s", "[network/socket] Unknown exception in status handler !");
    }
}

bool SocketClient::openAndStart(const std::string& host, int port,
                                const std::function<std::unique_ptr<Poco::Net::Socket>()>& open,
                                Poco::Thread::Priority priority, const char* tag, const char* unknownError)
{
    setEndpoint(host, port);
    try {
        // open() runs before start is entered. If it throws, no socket, handler or thread exists
        // yet, and the release below does little more than send its report.
        start(open(), false, priority);
        return true;
    } catch (const Poco::Exception& e) {
        setLastError(e.displayText());
    } catch (const std::exception& e) {
        setLastError(e.what());
    } catch (...) {
        setLastError(unknownError);
    }
    const std::string text = lastError();
    logLine(LogError, "[%s] %s", tag, text.c_str());
    // The failure is reported before the release: the owner forgets the client at 200.
    fire(StatusError);
    // The owner may delete the client during this call, so no member may be used after it.
    release();
    return false;
}

void SocketClient::start(std::unique_ptr<Poco::Net::Socket> socket, bool withIdle, Poco::Thread::Priority priority)
{
    {
        std::lock_guard<std::mutex> guard(_socketMutex);
        _socket = std::move(socket);
    }
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Set before the thread starts, because runReactor and the handlers do nothing unless the
        // state is Connected.
        _state = State::Connected;
    }
    {
        std::lock_guard<std::mutex> guard(_handlerMutex);
        // A second reference to the same underlying socket, guarded by _handlerMutex, so handlers
        // can be added and removed without taking _socketMutex.
        _handle = *_socket;
        _withIdle = withIdle;
        _reactor.addEventHandler(_handle, Observer<ReadableNotification>(*this, &SocketClient::handleReadable));
        _reactor.addEventHandler(_handle, Observer<ShutdownNotification>(*this, &SocketClient::handleShutdown));
        _reactor.addEventHandler(_handle, Observer<ErrorNotification>(*this, &SocketClient::handleError));
        _reactor.addEventHandler(_handle, Observer<TimeoutNotification>(*this, &SocketClient::handleTimeout));
        if (withIdle)
            _reactor.addEventHandler(_handle, Observer<IdleNotification>(*this, &SocketClient::handleIdle));
        _reactor.addEventHandler(_wakeUp.readEnd(), Observer<ReadableNotification>(*this, &SocketClient::handleWakeUp));
        _registered = true;
    }
    {
        std::lock_guard<std::mutex> guard(_joinMutex);
        _thread.setName("reactor " + identifier());
        _thread.setPriority(priority);
        _thread.start(_runnable);
        _threadStarted = true;
    }
    // Here the thread may receive while handlers of the connect report are still running. Its own
    // reports still wait in fire until _startReported is set.
    if (receivesDuringConnectReport())
        _mayPoll.set();
    fire(StatusConnected);
    _startReported.set();
    // By default the first poll happens only now, so no data is handled before the connect report
    // has returned.
    _mayPoll.set();
}

void SocketClient::removeHandlers()
{
    std::lock_guard<std::mutex> guard(_handlerMutex);
    // stop, release and haltReactor all come through here; the flag turns every call after the
    // first into a no-op.
    if (!_registered)
        return;
    _reactor.removeEventHandler(_handle, Observer<ReadableNotification>(*this, &SocketClient::handleReadable));
    _reactor.removeEventHandler(_handle, Observer<ErrorNotification>(*this, &SocketClient::handleError));
    _reactor.removeEventHandler(_handle, Observer<TimeoutNotification>(*this, &SocketClient::handleTimeout));
    // start never adds this observer, but addWritableHandler may have done so.
    _reactor.removeEventHandler(_handle, Observer<WritableNotification>(*this, &SocketClient::handleWritable));
    if (_withIdle)
        _reactor.removeEventHandler(_handle, Observer<IdleNotification>(*this, &SocketClient::handleIdle));
    _reactor.removeEventHandler(_handle, Observer<ShutdownNotification>(*this, &SocketClient::handleShutdown));
    _reactor.removeEventHandler(_wakeUp.readEnd(), Observer<ReadableNotification>(*this, &SocketClient::handleWakeUp));
    _registered = false;
    // Drops the second reference, so it does not keep the socket object alive after release.
    _handle = Poco::Net::Socket();
}

void SocketClient::addWritableHandler()
{
    std::lock_guard<std::mutex> guard(_handlerMutex);
    // isRunning takes _mutex while _handlerMutex is held. The opposite order, taking _handlerMutex
    // under _mutex, could deadlock.
    if (!_registered || !isRunning())
        return;
    Observer<WritableNotification> observer(*this, &SocketClient::handleWritable);
    if (!_reactor.hasEventHandler(_handle, observer)) {
        _reactor.addEventHandler(_handle, observer);
        // Another thread may find the reactor already waiting in its poll; the wake makes that
        // poll return so the loop goes round with the new observer. On the reactor thread no poll
        // is waiting.
        if (!onReactorThread())
            _wakeUp.wake();
    }
}

void SocketClient::removeWritableHandler()
{
    std::lock_guard<std::mutex> guard(_handlerMutex);
    if (!_registered)
        return;
    Observer<WritableNotification> writable(*this, &SocketClient::handleWritable);
    if (!_reactor.hasEventHandler(_handle, writable))
        return;
    _reactor.removeEventHandler(_handle, writable);
    // Poco 1.11 keeps polling the socket for writing once its writable observer is gone, so every pass of the loop
    // returns at once and counts as a time-out. Adding an observer the socket already has makes the reactor
    // compute the socket's poll mode again.
    _reactor.addEventHandler(_handle, Observer<ReadableNotification>(*this, &SocketClient::handleReadable));
}

void SocketClient::disconnect()
{
    bool connected = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        connected = _state == State::Connected;
    }
    if (!connected) {
        fire(StatusNotConnected);
        return;
    }
    // Sent before stop, since stop can lead straight to the release report, after which the client
    // may be gone.
    fire(StatusDisconnected);
    stop();
}

void SocketClient::joinThread()
{
    // The reactor thread may release while another thread joins it: it must not wait for that joiner's lock.
    if (onReactorThread())
        return;
    std::lock_guard<std::mutex> guard(_joinMutex);
    // A second caller waits for _joinMutex and then finds _threadJoined set, so whichever thread
    // returns from here, the reactor thread has ended or was never started.
    if (!_threadStarted || _threadJoined)
        return;
    // The stop flag must be set before the wake. In the other order the loop could drain the byte,
    // see no stop and go back into a full poll.
    _reactor.stop();
    _wakeUp.wake();
    const std::string name = _thread.getName();
    // With the default time-out this is 1000 ms.
    const long waitMs = static_cast<long>(_reactor.getTimeout().totalMilliseconds());
    if (_thread.tryJoin(waitMs)) {
        logLine(LogLifeCycle, "[network/socket] Successful join reactor thread %s", name.c_str());
    } else {
        // A handler is still busy; its socket must outlive it, so wait rather than leave it running.
        logLine(LogWarning, "[network/socket] Unable to join reactor thread %s", name.c_str());
        _thread.join();
    }
    _threadJoined = true;
}

void SocketClient::stop()
{
    // A thread cannot join itself, so here the end is only marked and runReactor finishes it.
    if (onReactorThread()) {
        endFromReactor();
        return;
    }
    bool releaseHere = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // In EndingOnReactor the reactor thread does the release, and the join below waits for it.
        // Idle is included so that a client that never started still gets its release report.
        releaseHere = _state == State::Connected || _state == State::Idle;
        if (_state == State::Connected)
            _state = State::Stopping;
    }
    // Both gates open before the join: the thread may be held in runReactor or in fire, and the
    // caller may be a handler of the connect report itself, which would otherwise wait for a
    // thread that waits for it.
    _startReported.set();
    _mayPoll.set();
    try {
        logLine(LogLifeCycle, "[network/socket] Stopping reactor thread %s", _thread.getName().c_str());
        joinThread();
        removeHandlers();
    } catch (const Poco::Exception& e) {
        setLastError(e.displayText());
        logLine(LogError, "[network/socket] %s", e.displayText().c_str());
    } catch (...) {
        setLastError("[network/socket] Unknown exception reactor stop !");
        logLine(LogError, "%s", "[network/socket] Unknown exception reactor stop !");
    }
    if (releaseHere)
        release();
}

bool SocketClient::endFromReactor()
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Only the first end succeeds. A false result tells failFromReactor that the connection is
        // already ending and no error may be reported.
        if (_state != State::Connected)
            return false;
        _state = State::EndingOnReactor;
    }
    // The loop still finishes its current pass, so handlers can be called after this; their
    // isRunning check turns them away.
    _reactor.stop();
    try {
        onEnding();
    } catch (...) {
        logLine(LogError, "%s", "[network/socket] Unknown exception at the end of the connection !");
    }
    return true;
}

void SocketClient::release()
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Makes the final report unique even when a failed start, a stop and the reactor thread
        // all get here.
        if (_released)
            return;
        _released = true;
        if (_state == State::Connected)
            _state = State::Stopping;
    }
    _startReported.set();
    _mayPoll.set();
    // Handlers are removed only once none can run any more.
    joinThread();
    removeHandlers();
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _state = State::Released;
    }
    // False when opening failed, so onReleasing runs only with a socket present. It runs after the
    // join and before the close, with no lock held.
    if (isConnected()) {
        try {
            onReleasing();
        } catch (...) {
            logLine(LogError, "%s", "[network/socket] Unknown exception at release !");
        }
    }
    {
        std::lock_guard<std::mutex> guard(_socketMutex);
        if (_socket) {
            try {
                _socket->close();
            } catch (...) {
                // already closed by the peer's reset: nothing left to free
            }
            _socket.reset();
        }
    }
    // Last act: the owner may delete the client once this report arrived.
    fire(StatusReleased);
}

// For destructors: it ends the thread and removes the handlers but sends no report of its own.
// Repeated calls, one from each destructor level, find the work already done.
void SocketClient::haltReactor() noexcept
{
    _startReported.set();
    _mayPoll.set();
    if (onReactorThread())
        return; // deleted from the 200 report on the reactor thread: the thread returns right after it
    try {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            // EndingOnReactor is left alone, so the reactor thread still performs its own release
            // before the join completes.
            if (_state == State::Connected)
                _state = State::Stopping;
        }
        joinThread();
        removeHandlers();
    } catch (...) {
        logLine(LogError, "%s", "[network/socket] Unknown exception reactor stop !");
    }
}

void SocketClient::runReactor()
{
    _mayPoll.wait();
    // stop may have opened the gate before the thread got this far; then onStarted is skipped.
    // Otherwise it runs on this thread ahead of the first poll.
    if (isRunning()) {
        try {
            onStarted();
        } catch (const Poco::Exception& e) {
            logLine(LogError, "[network/socket] %s", e.displayText().c_str());
        } catch (const std::exception& e) {
            logLine(LogError, "[network/socket] %s", e.what());
        }
    }
    _reactor.run();
    bool releaseHere = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Stopping means that another thread is waiting in a join and cleans up itself; only an
        // end begun on this thread is released here.
        releaseHere = _state == State::EndingOnReactor;
    }
    if (releaseHere) {
        logLine(LogLifeCycle, "[network/socket] Stopping reactor thread %s", _thread.getName().c_str());
        release(); // may be followed by the client's deletion: nothing may follow
    }
}

void SocketClient::handleReadable(const Poco::AutoPtr<ReadableNotification>&)
{
    // Events already collected in the current pass may still arrive after an end has begun.
    if (!isRunning())
        return;
    try {
        // An exception from the subclass is logged and the connection goes on; ending it takes one
        // of the fail methods.
        onReadable();
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/socket] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/socket] %s", e.what());
    }
}

void SocketClient::handleWritable(const Poco::AutoPtr<WritableNotification>&)
{
    if (!isRunning())
        return;
    try {
        onWritable();
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/socket] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/socket] %s", e.what());
    }
}

void SocketClient::failFromReactor(const std::string& text, const char* tag)
{
    // The state changes before the report, so a StatusError handler already sees isRunning as
    // false. The release report follows later, when runReactor leaves its loop.
    if (!endFromReactor())
        return;
    setLastError(text);
    logLine(LogError, "[%s] %s", tag, text.c_str());
    fire(StatusError);
}

// Hands the failure to the reactor thread and returns without waiting for the report. While one
// failure is pending, later texts are dropped and the first is kept.
void SocketClient::failFromAnyThread(const std::string& text)
{
    if (onReactorThread()) {
        failFromReactor(text);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_state != State::Connected || _failurePending)
            return;
        _pendingFailure = text;
        _failurePending = true;
    }
    // The text is stored before the wake, because handleWakeUp looks for it as soon as the byte
    // arrives.
    _wakeUp.wake();
}

void SocketClient::handleError(const Poco::AutoPtr<ErrorNotification>&)
{
    failFromReactor("Socket has signalled an error.");
}

void SocketClient::handleTimeout(const Poco::AutoPtr<TimeoutNotification>&)
{
    if (!isRunning())
        return;
    // While status 0 is still being delivered, waiting to report an idle period would stop the receiving.
    if (reportsTimeouts() && _startReported.tryWait(0))
        fire(StatusTimeout);
    try {
        onTimeout();
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/socket] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/socket] %s", e.what());
    }
}

void SocketClient::handleIdle(const Poco::AutoPtr<IdleNotification>&) {}

void SocketClient::handleShutdown(const Poco::AutoPtr<ShutdownNotification>&)
{
    // Poco signals a shutdown whenever the loop ends; only an end nobody asked for is the peer's.
    if (!isRunning())
        return;
    logLine(LogInformation, "%s", "Socket shutdown !");
    // Only reports: the state stays Connected, so the release still needs a disconnect or stop.
    fire(StatusShutdown);
}

void SocketClient::handleWakeUp(const Poco::AutoPtr<ReadableNotification>&)
{
    // Draining comes before the check. A failure stored after the drain leaves a new byte for the
    // next pass; with the order reversed, that byte could be swallowed and the failure left
    // unseen.
    _wakeUp.drain();
    std::string failure;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Wakes from joinThread and addWritableHandler carry no failure and end here.
        if (!_failurePending)
            return;
        _failurePending = false;
        failure.swap(_pendingFailure);
    }
    failFromReactor(failure);
}

} // namespace Sorvane::Communication::Network
