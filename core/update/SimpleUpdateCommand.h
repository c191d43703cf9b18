#pragma once

#include "update/SimpleUpdateCommandArgs.h"

#include <Poco/BasicEvent.h>
#include <Poco/Mutex.h>
#include <Poco/RefCountedObject.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Sorvane::Communication::Update {

// One step of a unit update (check, download, upload, install, clean-up). A command runs synchronously on the
// thread that calls execute and reports every change of its state through stateEvent: 2 first, 200 last, 0 or a
// failure code between.
//
// Reference counted: its owner (a macro or the updates manager), a notification being delivered and a canceller
// each hold a reference, so a command is never freed while any of them still uses it.
// Threads: execute on one thread; cancel and the getters from any thread. The event is delivered on the thread
// that fires it (cancel fires 103 on the cancelling thread), one status at a time; after 103 only 200 follows.
class SimpleUpdateCommand : public Poco::RefCountedObject {
public:
    // Status codes.
    static constexpr std::uint8_t kSucceeded = 0;
    static constexpr std::uint8_t kQueued = 1;
    static constexpr std::uint8_t kStarted = 2;
    static constexpr std::uint8_t kProgress = 3;
    static constexpr std::uint8_t kFailed = 100;
    static constexpr std::uint8_t kChecksumMismatch = 101;
    // The cached result file is empty (check commands); the installation failed (install verification).
    static constexpr std::uint8_t kResultFailed = 102;
    static constexpr std::uint8_t kCancelled = 103;
    static constexpr std::uint8_t kFinished = 200;

    // Error codes of the framework: a Poco exception, any other exception.
    static constexpr std::int64_t kLibraryException = 600;
    static constexpr std::int64_t kOtherException = 601;

    // Command kinds, one bit each, used as masks when searching queues.
    enum Kind : int {
        Undefined = 0,
        Macro = 0x1,
        Cleanup = 0x8,
        SoftwareDownload = 0x10,
        SoftwareUpload = 0x20,
        SoftwareVerifyInstall = 0x40,
        SecureCheckFetch = 0x8000,
        SecureCheckInitiate = 0x10000,
        SecureCheckCommit = 0x20000,
        SecureCheckLocal = 0x40000,
        Reboot = 0x80000,
    };

    // 100 to 103.
    static bool isFailure(std::uint8_t status) noexcept { return (status & 0xFC) == 100; }

    SimpleUpdateCommand(int srpid, std::string url);
    SimpleUpdateCommand(const SimpleUpdateCommand&) = delete;
    SimpleUpdateCommand& operator=(const SimpleUpdateCommand&) = delete;

    // Performs the command; reports 2 first and 200 last and never throws.
    virtual void execute();
    // Sets the cancelled flag and reports 103, once. A transfer under way stops at its next progress call.
    virtual void cancel();
    virtual int kind() const;
    virtual std::string displayName() const;

    // Reports 1: the command was handed to a queue.
    void markQueued();

    Poco::BasicEvent<const SimpleUpdateCommandArgs, Poco::FastMutex> stateEvent;

    std::int64_t errorCode() const noexcept { return _errorCode.load(); }
    bool isRunning() const noexcept { return _running.load(); }
    double progress() const noexcept { return _progress.load(); }
    int srpid() const noexcept { return _srpid; }
    const std::string& url() const noexcept { return _url; }
    bool isCancelled() const noexcept { return _cancelled.load(std::memory_order_acquire); }
    // The reply body or result document kept for observers; absent until a command stores one.
    std::optional<std::string> result() const;

    // The pieces of text between the separators, in order, the last piece included.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);

    // libcurl's transfer-information callbacks with the command as their context: store now / total as the
    // progress and report 3 when the total is known; a non-zero return (the cancelled flag) aborts the transfer.
    static int downloadProgress(void* command, std::int64_t downloadTotal, std::int64_t downloadNow,
                                std::int64_t uploadTotal, std::int64_t uploadNow);
    static int uploadProgress(void* command, std::int64_t downloadTotal, std::int64_t downloadNow,
                              std::int64_t uploadTotal, std::int64_t uploadNow);

protected:
    ~SimpleUpdateCommand() override = default;

    void report(std::uint8_t status);
    // The frame of every execute: sets running and reports 2, runs the work, turns an exception into error code
    // 600 (Poco's) or 601 (any other) and status 100, logged under the tag; then clears running and reports 200.
    void run(const char* tag, const std::function<void()>& work);
    // Stores the code and reports 100.
    void fail(std::int64_t code);
    void setErrorCode(std::int64_t code) noexcept { _errorCode.store(code); }
    void setRunning(bool running) noexcept { _running.store(running); }
    void setProgress(double progress) noexcept { _progress.store(progress); }
    void setResult(std::string result);

    // Waits for the duration; returns true at once when the command is or becomes cancelled.
    bool sleepUnlessCancelled(std::chrono::milliseconds duration);

private:
    int transferProgress(std::int64_t total, std::int64_t now);

    static constexpr double kProgressSteps = 10000.0;

    const int _srpid;
    const std::string _url;
    std::atomic<std::int64_t> _errorCode{0};
    std::atomic<bool> _running{false};
    std::atomic<double> _progress{0.0};
    std::atomic<bool> _cancelled{false};
    std::atomic<std::int64_t> _reportedStep{-1};

    // One status delivered at a time, so that they reach observers in the order they were given, and none but 200
    // after 103. Recursive: an observer may cancel the command it hears from.
    std::recursive_mutex _reportOrder;
    mutable std::mutex _mutex; // guards the result; with _wake, lets cancel end a wait
    std::condition_variable _wake;
    std::optional<std::string> _result;
};

} // namespace Sorvane::Communication::Update
