#pragma once

#include "model/Machine.h"

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Sorvane::Platform {
class MainQueue;
class SettingsStore;
} // namespace Sorvane::Platform

namespace Sorvane::App {

// The application's settings, read from the user defaults when made. Every assignment saves its setting: the
// write runs later on the main queue, in the order of the assignments. The last unit is encoded when assigned
// (the write stores that encoding); the other settings are read when their write runs, so two quick
// assignments store the later value twice. clearCache is read, never written.
// Main thread only, except assign(), which any thread may call.
class Prefs : public Platform::ObservableObject {
public:
    Prefs(Platform::SettingsStore& defaults, Platform::MainQueue& mainQueue);
    ~Prefs();

    // The application's settings on the standard store and main queue, made once on first use.
    static Prefs& shared();

    // Runs a change of the settings on the main thread: at once when called there, else posted to the main
    // queue, so that no other thread ever touches the published values.
    void assign(std::function<void(Prefs&)> change);

    // Schedules the write of one setting again (assignments already do).
    void saveLastMachine();
    void saveCacheSize();

    // "lastMachine": the unit as its JSON text; none removes the key.
    Platform::Published<std::optional<MachinePtr>> lastMachine;
    // "autoConnect", "enableEuCon", "audioMetersMode".
    Platform::Published<bool> autoConnect;
    Platform::Published<bool> enableEuCon;
    Platform::Published<std::int64_t> audioMetersMode;
    // "clear_cache_preference", never written.
    Platform::Published<bool> clearCache;
    // "cache_size_preference": none removes the key.
    Platform::Published<std::optional<std::string>> cacheSize;

private:
    void writeLater(std::function<void(Platform::SettingsStore&)> write);

    Platform::SettingsStore& defaults_;
    Platform::MainQueue& mainQueue_;
    std::thread::id mainThread_;
    // Writes and posted assignments still queued when the settings go do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Sorvane::App
