#pragma once

#include "model/Machine.h"

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <optional>
#include <string>

namespace Sorvane::Platform {
class MainQueue;
class SettingsStore;
} // namespace Sorvane::Platform

namespace Sorvane::App {

// The application's settings as the service proxy sees them, read from the user defaults when made.
// Main thread only.
class Prefs : public Platform::ObservableObject {
public:
    Prefs(Platform::SettingsStore& defaults, Platform::MainQueue& mainQueue);

    // The application's settings on the standard store and main queue, made on first use.
    static Prefs& shared();

    // Stores lastMachine under "lastMachine" (as its JSON text), from the main queue. Nothing when absent.
    void saveLastMachine();
    // Stores cacheSize under "cache_size_preference", from the main queue. Nothing when absent.
    void saveCacheSize();

    Platform::Published<std::optional<MachinePtr>> lastMachine;
    Platform::Published<bool> autoConnect;
    Platform::Published<bool> enableEuCon;
    Platform::Published<std::optional<std::string>> cacheSize;

private:
    Platform::SettingsStore& defaults_;
    Platform::MainQueue& mainQueue_;
};

} // namespace Sorvane::App
