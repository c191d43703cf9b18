#pragma once

#include "bridge/SorvaneServiceProxy.h"

#include "model/Prefs.h"

#include "FakeCoreBridge.h"

#include "foundation/MainQueue.h"
#include "foundation/ManualTimerScheduler.h"
#include "foundation/SettingsStore.h"
#include "foundation/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace Sorvane::App::Testing {

// A proxy on a core, a hand-drained main queue, hand-driven timers and a settings file of its own. The strings
// table is empty, so every text reads as its key with the arguments filled in. ProxyFixture runs on the fake core;
// a test on the real core names it.
template <class Core>
class ProxyFixtureOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("sorvane-proxy-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        store_ = std::make_unique<Platform::SettingsStore>(dir_ / "settings.json");
        prefs_ = std::make_unique<Prefs>(*store_, queue_);
    }
    void TearDown() override
    {
        proxy_.reset();
        std::filesystem::remove_all(dir_);
    }

    SorvaneServiceProxy& proxy()
    {
        if (!proxy_)
            proxy_ = std::make_unique<SorvaneServiceProxy>(
                SorvaneServiceProxy::Dependencies{core_, queue_, timers_, *prefs_, strings_});
        return *proxy_;
    }

    // The fake core's side: a message from a core thread, then the main queue drained.
    void send(const std::string& json)
    {
        proxy();
        core_.sendServiceMessage(json);
        queue_.drain();
    }

    // A unit as the proxy knows it once it is connected and initialised (on the fake core).
    MachinePtr connectedUnit(std::int64_t srpid = 5, Machine::ConnexionMode mode = Machine::ConnexionMode::webSocket)
    {
        auto machine = Machine::make("127.0.0.130", mode);
        machine->name = "Studio";
        machine->srpid = srpid;
        proxy();
        auto before = core_.calls().size();
        proxy().connectMachine(machine);
        EXPECT_TRUE(core_.waitForCalls(before + 1));
        core_.clear();
        machine->isConnected.set(true);
        machine->isConnecting.set(false);
        return machine;
    }

    std::filesystem::path dir_;
    Core core_;
    Platform::MainQueue queue_;
    Platform::ManualTimerScheduler timers_;
    Platform::Strings strings_;
    std::unique_ptr<Platform::SettingsStore> store_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<SorvaneServiceProxy> proxy_;
};

class ProxyFixture : public ProxyFixtureOn<FakeCoreBridge> {};

} // namespace Sorvane::App::Testing
