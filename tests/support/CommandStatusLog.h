#pragma once

// The statuses one update command fires on its own event, from any thread, in order.

#include "update/SimpleUpdateCommand.h"

#include <Poco/Delegate.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace SorvaneTest {

class CommandStatusLog {
public:
    explicit CommandStatusLog(Sorvane::Communication::Update::SimpleUpdateCommand& command) : _command(command)
    {
        _command.stateEvent += Poco::delegate(this, &CommandStatusLog::onState);
    }
    ~CommandStatusLog() { _command.stateEvent -= Poco::delegate(this, &CommandStatusLog::onState); }
    CommandStatusLog(const CommandStatusLog&) = delete;
    CommandStatusLog& operator=(const CommandStatusLog&) = delete;

    // Every status, progress included.
    std::vector<int> all() const
    {
        std::lock_guard lock(_mutex);
        return _statuses;
    }
    // Runs of 3 folded into one, so that a sequence reads as the steps it went through.
    std::vector<int> steps() const
    {
        std::vector<int> folded = all();
        folded.erase(std::unique(folded.begin(), folded.end(), [](int a, int b) { return a == 3 && b == 3; }),
                     folded.end());
        return folded;
    }
    // Without any progress: for failures whose progress depends on how far the transfer got.
    std::vector<int> withoutProgress() const
    {
        std::vector<int> statuses = all();
        statuses.erase(std::remove(statuses.begin(), statuses.end(), 3), statuses.end());
        return statuses;
    }
    int count(int status) const
    {
        std::lock_guard lock(_mutex);
        return static_cast<int>(std::count(_statuses.begin(), _statuses.end(), status));
    }
    bool waitFor(int status, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] {
            return std::find(_statuses.begin(), _statuses.end(), status) != _statuses.end();
        });
    }

private:
    void onState(const void*, const Sorvane::Communication::Update::SimpleUpdateCommandArgs& args)
    {
        {
            std::lock_guard lock(_mutex);
            _statuses.push_back(args.status);
        }
        _changed.notify_all();
    }

    Sorvane::Communication::Update::SimpleUpdateCommand& _command;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<int> _statuses;
};

} // namespace SorvaneTest
