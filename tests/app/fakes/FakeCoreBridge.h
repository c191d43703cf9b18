/*
 * Lets a test read what the application asked of the core and play the core's callbacks, with no
 * real core behind it. Each overridden operation passes through record(), which waits while calls
 * are held, appends the call and wakes whoever waits; queries then answer from a public member.
 * One mutex guards the call list and the hold flag, and one condition variable serves both
 * waitForCalls() and held calls. The callback pointers and preset answers are written without that
 * lock, so set them before other threads use them.
 */
#pragma once

#include "bridge/ICoreBridge.h"

#include "foundation/ServiceThreads.h"

#include <condition_variable>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Sorvane::App::Testing {

// A stand-in core: records every call as one text ("connect 10.0.0.5 2 U1") with the service-thread label it
// ran under, keeps the registered callbacks so that a test can play the core's side, and answers queries with
// values the test sets. Thread-safe.
class FakeCoreBridge final : public ICoreBridge {
public:
    // The text is the method name followed by its arguments in order, separated by spaces. The
    // thread id tells apart two threads that carry the same label.
    struct Call {
        std::string text;
        std::string label; // empty on the main thread
        std::thread::id thread;
    };

    // Returns a copy, so a test can go through it while other threads go on recording.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        // Goes through calls() and takes no lock here: the mutex is not recursive, so locking it
        // first would deadlock.
        for (const auto& call : calls())
            out.push_back(call.text);
        return out;
    }
    // What reached the unit: the calls without the feature questions screens ask on the way.
    std::vector<std::string> commandTexts() const
    {
        std::vector<std::string> out;
        for (const auto& text : texts()) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (text.rfind("hasMachineFeature", 0) != 0)
                out.push_back(text);
        }
        return out;
    }
    // Empties only the list; callbacks, answers and a hold stay. waitForCalls() counts from zero
    // again afterwards.
    void clear()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // `count` is the total since the last clear(), not the number of further calls: with three
    // recorded, waiting for one more takes 4. A timeout gives false and does not fail the test by
    // itself.
    bool waitForCalls(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    }

    // The core's side of the callbacks, from any thread.
    void sendServiceMessage(const std::string& json) const
    {
        // Runs on the calling thread without the lock, so the callback may call the core again.
        // The text lives only as long as the json argument, so a receiver that defers its work
        // must copy it.
        if (serviceCallback)
            serviceCallback(serviceContext, json.c_str());
    }
    void sendMeters(const ChannelMeter* meters, std::uint64_t count) const
    {
        // The pointer and count are passed on unchecked, so a test can send null with a count of
        // 4.
        if (metersCallback)
            metersCallback(metersContext, meters, count);
    }

    core_log_sink_t logSink = nullptr;
    void* serviceContext = nullptr;
    core_service_callback_t serviceCallback = nullptr;
    void* metersContext = nullptr;
    core_audio_meters_callback_t metersCallback = nullptr;

    long euConInstalled = 0;
    bool hifiIdent = false;
    int msSinceLast = 0;
    int versionOrder = 0;
    // The features the core lists, the same for every model and mode; unset: every feature.
    std::optional<std::set<int>> features;
    // When set, a call blocks until release() (for ordering tests).
    void holdCalls()
    {
        std::lock_guard lock(mutex_);
        // Holds back only threads with a service label. Each hold needs a release(), since a held
        // call waits without a timeout.
        holding_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        // Wakes all sleepers, as several calls may be held at once. The lock is already given up,
        // so they can take it at once.
        changed_.notify_all();
    }

    void shutdown() override { record("shutdown"); }
    void setLogSink(core_log_sink_t sink) override
    {
        logSink = sink;
        record("setLogSink");
    }
    void setServiceCallback(void* context, core_service_callback_t callback) override
    {
        // Stored before the call is recorded, so whoever sees "setServiceCallback" in the list
        // finds both pointers set.
        serviceContext = context;
        serviceCallback = callback;
        record("setServiceCallback");
    }
    void setAudioMetersCallback(void* context, core_audio_meters_callback_t callback) override
    {
        metersContext = context;
        metersCallback = callback;
        record("setAudioMetersCallback");
    }
    void startDiscovery() override { record("startDiscovery"); }
    void stopDiscovery() override { record("stopDiscovery"); }
    void connect(const char* host, int mode, const char* identifier) override
    {
        // Neither text may be null, since both are joined into a std::string.
        record("connect " + std::string(host) + " " + std::to_string(mode) + " " + identifier);
    }
    void disconnect() override { record("disconnect"); }
    void setAudioMeters(int enable, int mode) override
    {
        record("setAudioMeters " + std::to_string(enable) + " " + std::to_string(mode));
    }
    void setCustomName(const char* address, const char* name) override
    {
        record("setCustomName " + std::string(address) + " " + name);
    }
    void startEuCon() override { record("startEuCon"); }
    void stopEuCon() override { record("stopEuCon"); }
    long isEuConInstalled() override
    {
        record("isEuConInstalled");
        return euConInstalled;
    }
    void scanUsbRemote() override { record("scanUsbRemote"); }
    // record() returns true, so the commands written this way report success whatever their
    // argument.
    bool setMute(int v) override { return record("setMute " + std::to_string(v)); }
    bool setDim(int v) override { return record("setDim " + std::to_string(v)); }
    bool setVolume(float v) override { return record("setVolume " + number(v)); }
    bool addVolume(float v) override { return record("addVolume " + number(v)); }
    bool setBypass(int v) override { return record("setBypass " + std::to_string(v)); }
    bool hasHifiIdent() override
    {
        record("hasHifiIdent");
        return hifiIdent;
    }
    bool loadPreset(int v) override { return record("loadPreset " + std::to_string(v)); }
    bool loadProfile(int v) override { return record("loadProfile " + std::to_string(v)); }
    bool hasMachineFeature(int feature, int model, int mode) override
    {
        record("hasMachineFeature " + std::to_string(feature) + " " + std::to_string(model) + " " +
               std::to_string(mode));
        // Locked only after record() has returned and given the mutex up. With the set {3},
        // feature 3 is present and 4 is not; an empty set means no features. Model and mode are
        // recorded but do not change the answer.
        std::lock_guard lock(mutex_);
        return !features || features->count(feature) != 0;
    }
    int msSinceLastMessage() override
    {
        record("msSinceLastMessage");
        // Read after recording, so a call that was held answers with the value set by the time it
        // goes on.
        return msSinceLast;
    }
    bool setTalkback(int v) override { return record("setTalkback " + std::to_string(v)); }
    bool setTalkback2(int v) override { return record("setTalkback2 " + std::to_string(v)); }
    bool recallVolume() override { return record("recallVolume"); }
    bool setListeningFormat(int v) override { return record("setListeningFormat " + std::to_string(v)); }
    bool setMainDestination(int v) override { return record("setMainDestination " + std::to_string(v)); }
    void checkUpdates(const char* host, int srpid, int dev) override
    {
        record("checkUpdates " + std::string(host) + " " + std::to_string(srpid) + " " + std::to_string(dev));
    }
    void startUpdate(const char* host, int srpid, int needed, int flag, int dev) override
    {
        record("startUpdate " + std::string(host) + " " + std::to_string(srpid) + " " + std::to_string(needed) +
               " " + std::to_string(flag) + " " + std::to_string(dev));
    }
    void cancelUpdates(int srpid) override { record("cancelUpdates " + std::to_string(srpid)); }
    int compareVersions(const char* first, const char* second) override
    {
        record("compareVersions " + std::string(first) + " " + second);
        // The two versions are not compared; the test decides the order.
        return versionOrder;
    }
    void clearCache() override { record("clearCache"); }
    void updateCacheSize() override { record("updateCacheSize"); }
    void startBackup(const char* host, int srpid) override
    {
        record("startBackup " + std::string(host) + " " + std::to_string(srpid));
    }
    void cancelBackup() override { record("cancelBackup"); }

private:
    static std::string number(float v)
    {
        char text[32];
        // One decimal keeps the texts predictable: -10 becomes "-10.0" and -30.26 becomes "-30.3".
        // Anything over 31 characters is cut, not written past the buffer.
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
        return text;
    }
    bool record(std::string text)
    {
        std::unique_lock lock(mutex_);
        // A thread without a label passes even during a hold; otherwise the test's main thread
        // could block itself and never reach release(). Held calls are not in the list yet, and
        // their order after release is the order in which they get the lock.
        changed_.wait(lock, [&] { return !holding_ || Platform::ServiceThreads::currentLabel().empty(); });
        calls_.push_back({std::move(text), Platform::ServiceThreads::currentLabel(), std::this_thread::get_id()});
        // Test waiters and held calls share this condition variable, so waking just one could pick
        // a held call and leave waitForCalls() asleep.
        changed_.notify_all();
        return true;
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    bool holding_ = false;
};

} // namespace Sorvane::App::Testing
