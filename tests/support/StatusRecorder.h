/*
 * A Poco delegate on the client's socketEvent appends each status, with a flag for the kind of
 * thread it came on, under a mutex and wakes the waiters. Tests read copies of the list or block
 * in waitFor.
 */
#pragma once

// Records the statuses a socket client fires, with the thread each came on, and waits for one with a time-out.

#include "network/SocketClient.h"

#include <Poco/Delegate.h>
#include <Poco/Thread.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace SorvaneTest {

class StatusRecorder {
public:
    using Client = Sorvane::Communication::Network::SocketClient;

    explicit StatusRecorder(Client& client) : _client(client)
    {
        _client.socketEvent += Poco::delegate(this, &StatusRecorder::onStatus);
    }
    ~StatusRecorder() { detach(); }

    // The flag makes later calls, the destructor's included, do nothing. The client must still be
    // alive at the first call; after it, the client may be destroyed before the recorder.
    void detach()
    {
        if (_attached)
            _client.socketEvent -= Poco::delegate(this, &StatusRecorder::onStatus);
        _attached = false;
    }

    std::vector<int> statuses() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _statuses;
    }

    // Statuses other than 1 (time-outs come at the reactor's pace).
    std::vector<int> withoutTimeouts() const
    {
        std::vector<int> out;
        for (int s : statuses())
            if (s != 1)
                out.push_back(s);
        return out;
    }

    // Looks at all statuses recorded so far, so one that came before the call satisfies it at
    // once. False means the time-out passed without it.
    bool waitFor(int status, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] {
            for (int s : _statuses)
                if (s == status)
                    return true;
            return false;
        });
    }

    // Whether the status came on a reactor thread (a Poco thread that is not the test's).
    bool firedOnPocoThread(int status) const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // The first arrival of the status decides, even if it came again on another thread; false
        // also when it never came.
        for (std::size_t i = 0; i < _statuses.size(); ++i)
            if (_statuses[i] == status)
                return _onPocoThread[i];
        return false;
    }

    static std::string text(const std::vector<int>& statuses)
    {
        std::ostringstream out;
        for (std::size_t i = 0; i < statuses.size(); ++i)
            out << (i ? "," : "") << statuses[i];
        return out.str();
    }

private:
    void onStatus(const void*, const Client::SocketClientArgs& args)
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _statuses.push_back(args.status);
        // Poco::Thread::current is null on threads Poco did not start, such as the main one.
        _onPocoThread.push_back(Poco::Thread::current() != nullptr);
        _changed.notify_all();
    }

    Client& _client;
    bool _attached = true;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<int> _statuses;
    // Parallel to _statuses: entry i describes the thread of status i, so both must grow under one
    // lock.
    std::vector<bool> _onPocoThread;
};

} // namespace SorvaneTest
