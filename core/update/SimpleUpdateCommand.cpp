#include "update/SimpleUpdateCommand.h"

#include "base/Logger.h"

#include <Poco/Exception.h>

#include <exception>
#include <utility>

namespace Sorvane::Communication::Update {

SimpleUpdateCommand::SimpleUpdateCommand(int srpid, std::string url) : _srpid(srpid), _url(std::move(url)) {}

void SimpleUpdateCommand::execute()
{
    run("[update]", [] {});
}

void SimpleUpdateCommand::run(const char* tag, const std::function<void()>& work)
{
    setRunning(true);
    report(kStarted);
    try {
        work();
    } catch (const Poco::Exception& e) {
        logLine(LogError, "%s %s", tag, e.displayText().c_str());
        fail(kLibraryException);
    } catch (const std::exception& e) {
        logLine(LogError, "%s %s", tag, e.what());
        fail(kOtherException);
    }
    setRunning(false);
    report(kFinished);
}

void SimpleUpdateCommand::fail(std::int64_t code)
{
    setErrorCode(code);
    report(kFailed);
}

void SimpleUpdateCommand::cancel()
{
    // Under the order lock: a report of the executing thread either comes before the 103 or not at all.
    std::lock_guard order(_reportOrder);
    {
        std::lock_guard lock(_mutex);
        if (_cancelled.exchange(true, std::memory_order_acq_rel))
            return;
    }
    _wake.notify_all();
    report(kCancelled);
}

int SimpleUpdateCommand::kind() const
{
    return Undefined;
}

std::string SimpleUpdateCommand::displayName() const
{
    return "Undefined";
}

void SimpleUpdateCommand::markQueued()
{
    report(kQueued);
}

std::optional<std::string> SimpleUpdateCommand::result() const
{
    std::lock_guard lock(_mutex);
    return _result;
}

void SimpleUpdateCommand::setResult(std::string result)
{
    std::lock_guard lock(_mutex);
    _result = std::move(result);
}

void SimpleUpdateCommand::report(std::uint8_t status)
{
    std::lock_guard order(_reportOrder);
    // After a cancel, nothing but the final 200.
    if (isCancelled() && status != kCancelled && status != kFinished)
        return;
    // The event's argument refers to the caller's copy of the status; a delegate may drop the last other
    // reference to this command, so one is held for the delivery.
    Poco::AutoPtr<SimpleUpdateCommand> self(this, true);
    const std::uint8_t code = status;
    const SimpleUpdateCommandArgs args{*this, code};
    stateEvent.notify(this, args);
}

bool SimpleUpdateCommand::sleepUnlessCancelled(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_mutex);
    return _wake.wait_for(lock, duration, [this] { return isCancelled(); });
}

std::vector<std::string> SimpleUpdateCommand::split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::string::size_type start = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

int SimpleUpdateCommand::transferProgress(std::int64_t total, std::int64_t now)
{
    if (isCancelled())
        return 1;
    if (total > 0) {
        const double fraction = static_cast<double>(now) / static_cast<double>(total);
        setProgress(fraction);
        // libcurl calls back for every block; the screens show hundredths of a percent, so only a change they can
        // show is reported (at most 10001 reports a transfer).
        const auto step = static_cast<std::int64_t>(fraction * kProgressSteps);
        if (_reportedStep.exchange(step) != step)
            report(kProgress);
    }
    return isCancelled() ? 1 : 0;
}

int SimpleUpdateCommand::downloadProgress(void* command, std::int64_t downloadTotal, std::int64_t downloadNow,
                                          std::int64_t, std::int64_t)
{
    return static_cast<SimpleUpdateCommand*>(command)->transferProgress(downloadTotal, downloadNow);
}

int SimpleUpdateCommand::uploadProgress(void* command, std::int64_t, std::int64_t, std::int64_t uploadTotal,
                                        std::int64_t uploadNow)
{
    return static_cast<SimpleUpdateCommand*>(command)->transferProgress(uploadTotal, uploadNow);
}

} // namespace Sorvane::Communication::Update
