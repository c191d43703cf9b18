#pragma once

// An update command of any kind whose execute reports the statuses it is given, for tests of what runs, queues
// and observes commands. Its fields can be set from the test.

#include "update/SimpleUpdateCommand.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SorvaneTest {

class ScriptedUpdateCommand : public Sorvane::Communication::Update::SimpleUpdateCommand {
public:
    ScriptedUpdateCommand(int kind, int srpid, std::string url = {}, std::vector<std::uint8_t> statuses = {})
        : SimpleUpdateCommand(srpid, std::move(url)), _kind(kind), _statuses(std::move(statuses))
    {
    }
    ScriptedUpdateCommand(std::string displayName, int kind, int srpid, std::vector<std::uint8_t> statuses = {})
        : ScriptedUpdateCommand(kind, srpid, {}, std::move(statuses))
    {
        name = std::move(displayName);
    }

    std::string name = "Scripted";
    // Runs between 2 and 200, before the scripted statuses.
    std::function<void(ScriptedUpdateCommand&)> during;

    void execute() override
    {
        ++executions;
        run("[test]", [this] {
            if (during)
                during(*this);
            for (const std::uint8_t status : _statuses) {
                if (status == kFailed)
                    setErrorCode(7);
                report(status);
            }
        });
    }
    int kind() const override { return _kind; }
    std::string displayName() const override { return name; }

    void setRunningForTest(bool running) { setRunning(running); }
    void setProgressForTest(double progress) { setProgress(progress); }
    void setResultForTest(std::string result) { setResult(std::move(result)); }
    void setErrorCodeForTest(std::int64_t code) { setErrorCode(code); }
    void reportForTest(std::uint8_t status) { report(status); }
    bool sleepForTest(std::chrono::milliseconds duration) { return sleepUnlessCancelled(duration); }

    std::atomic<int> executions{0};

private:
    int _kind;
    std::vector<std::uint8_t> _statuses;
};

} // namespace SorvaneTest
