// The proxy on the real core library: what the core reports through its callbacks reaches the published state.

#include "bridge/CoreBridgeC.h"
#include "bridge/SorvaneServiceProxy.h"

#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/ManualTimerScheduler.h"
#include "foundation/SettingsStore.h"
#include "foundation/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Sorvane::App;
namespace fs = std::filesystem;

namespace {

fs::path testRoot()
{
    return fs::temp_directory_path() / ("sorvane-proxy-core-" + std::to_string(::getpid()));
}

} // namespace

class ServiceProxyCoreTest : public ::testing::Test {
protected:
    // The core keeps one Application per process and reads its folders when it makes it: set them first.
    static void SetUpTestSuite()
    {
        fs::remove_all(testRoot());
        fs::create_directories(testRoot() / "cache" / "Sorvane");
        std::ofstream(testRoot() / "cache" / "Sorvane" / "check_updates_1", std::ios::binary) << std::string(1000, 'x');
        ::setenv("XDG_CACHE_HOME", (testRoot() / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (testRoot() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (testRoot() / "data").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        CoreBridgeC().shutdown();
        fs::remove_all(testRoot());
    }

    void SetUp() override
    {
        store_ = std::make_unique<Sorvane::Platform::SettingsStore>(testRoot() / "settings.json");
        prefs_ = std::make_unique<Prefs>(*store_, queue_);
        proxy_ = std::make_unique<SorvaneServiceProxy>(
            SorvaneServiceProxy::Dependencies{core_, queue_, timers_, *prefs_, strings_});
    }
    void TearDown() override
    {
        proxy_.reset();
        queue_.drain();
    }

    CoreBridgeC core_;
    Sorvane::Platform::MainQueue queue_;
    Sorvane::Platform::ManualTimerScheduler timers_;
    Sorvane::Platform::Strings strings_;
    std::unique_ptr<Sorvane::Platform::SettingsStore> store_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<SorvaneServiceProxy> proxy_;
};

TEST_F(ServiceProxyCoreTest, TheFirstCacheSizeArrivesAndIsStored)
{
    ASSERT_TRUE(queue_.drainUntil([&] { return !proxy_->displayCacheSize().get().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(proxy_->cacheSize().get(), 1000);
    EXPECT_EQ(prefs_->cacheSize.get(), proxy_->displayCacheSize().get());
    queue_.drain();
    EXPECT_EQ(store_->string("cache_size_preference"), proxy_->displayCacheSize().get());
}

TEST_F(ServiceProxyCoreTest, EuConStartOnItsThreadComesBackAsStatus)
{
    EXPECT_FALSE(proxy_->isEuConLibraryExist().get()) << "no EUCON library on a test machine";
    proxy_->startEuCon();
    EXPECT_TRUE(proxy_->isEuConLoading().get());
    ASSERT_TRUE(queue_.drainUntil([&] { return !proxy_->isEuConLoading().get(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(proxy_->isEuConLoaded().get());
}
