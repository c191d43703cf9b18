// The proxy on the real core library: what the core reports through its callbacks reaches the published state.

#include "ServiceProxyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Sorvane::App;

// Gives the core a cache of known size before a proxy exists, then drains the main queue until
// what the core reports shows in the proxy's published values. The EuCon test checks the state
// left when no library is found.
class ServiceProxyCoreTest : public ServiceProxyFixture<ServiceProxyCoreTest> {
public:
    static constexpr const char* kFolder = "core";

protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's, so the base's is called by name; otherwise the
        // core's folders would not be moved.
        ServiceProxyFixture::SetUpTestSuite();
        std::filesystem::create_directories(testRoot() / "cache" / "Sorvane");
        std::ofstream(testRoot() / "cache" / "Sorvane" / "check_updates_1", std::ios::binary) << std::string(1000, 'x');
    }
};

TEST_F(ServiceProxyCoreTest, TheFirstCacheSizeArrivesAndIsStored)
{
    ASSERT_TRUE(queue_.drainUntil([&] { return !proxy_->displayCacheSize().get().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(proxy_->cacheSize().get(), 1000);
    EXPECT_EQ(prefs_->cacheSize.get(), proxy_->displayCacheSize().get());
    // Runs what the preference may still have queued before the store is read.
    queue_.drain();
    EXPECT_EQ(store_->string("cache_size_preference"), proxy_->displayCacheSize().get());
}

TEST_F(ServiceProxyCoreTest, EuConStartOnItsThreadComesBackAsStatus)
{
    EXPECT_FALSE(proxy_->isEuConLibraryExist().get()) << "no EUCON library on a test machine";
    proxy_->startEuCon();
    // Already set when startEuCon returns, since the queue has not been drained since.
    EXPECT_TRUE(proxy_->isEuConLoading().get());
    ASSERT_TRUE(queue_.drainUntil([&] { return !proxy_->isEuConLoading().get(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(proxy_->isEuConLoaded().get());
}
