// A proxy on the real core library, with folders of its own under the temporary folder. Suite names the folder
// through its kFolder. Main thread only, as the proxy.
#pragma once

#include "bridge/CoreBridgeC.h"
#include "bridge/SorvaneServiceProxy.h"

#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/ManualTimerScheduler.h"
#include "foundation/SettingsStore.h"
#include "foundation/Strings.h"

#include "CoreFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// Builds a new store, preferences and proxy for each test, while the moved core folders last for
// the whole suite. Core results come through queue_, so a test drains it before reading published
// state. Suite's kFolder must be public, as this base reads it.
template <typename Suite>
class ServiceProxyFixture : public ::testing::Test {
protected:
    static std::filesystem::path testRoot()
    {
        // With kFolder "core" and process 4321 the folder is sorvane-proxy-core-4321; the process
        // number keeps simultaneous runs apart.
        return std::filesystem::temp_directory_path() /
               (std::string("sorvane-proxy-") + Suite::kFolder + "-" + std::to_string(::getpid()));
    }

    static void SetUpTestSuite() { Sorvane::App::Testing::moveCoreFolders(testRoot()); }
    static void TearDownTestSuite()
    {
        // Each test's core_ is gone by now, so a temporary bridge stops the core before its
        // folders are removed.
        Sorvane::App::CoreBridgeC().shutdown();
        std::filesystem::remove_all(testRoot());
    }

    void SetUp() override
    {
        std::filesystem::remove(testRoot() / "settings.json"); // each test starts without stored settings
        store_ = std::make_unique<Sorvane::Platform::SettingsStore>(testRoot() / "settings.json");
        prefs_ = std::make_unique<Sorvane::App::Prefs>(*store_, queue_);
        proxy_ = std::make_unique<Sorvane::App::SorvaneServiceProxy>(
            Sorvane::App::SorvaneServiceProxy::Dependencies{core_, queue_, timers_, *prefs_, strings_});
    }
    void TearDown() override
    {
        // The proxy goes first, so work still queued runs while the store and preferences exist.
        proxy_.reset();
        queue_.drain();
    }

    bool drainUntil(const std::function<bool()>& done) { return queue_.drainUntil(done, std::chrono::seconds(10)); }

    Sorvane::App::CoreBridgeC core_;
    Sorvane::Platform::MainQueue queue_;
    Sorvane::Platform::ManualTimerScheduler timers_;
    Sorvane::Platform::Strings strings_;
    std::unique_ptr<Sorvane::Platform::SettingsStore> store_;
    std::unique_ptr<Sorvane::App::Prefs> prefs_;
    std::unique_ptr<Sorvane::App::SorvaneServiceProxy> proxy_;
};
