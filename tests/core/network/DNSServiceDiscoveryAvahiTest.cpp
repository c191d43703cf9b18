/*
 * Runs the discovery on the Avahi backend and checks the machine lists it publishes.
 * ServicePublisher processes announce the units; onList turns a published list into one line of
 * text and wakes waitForList, which compares the newest text with the wanted one. Announcements
 * take effect in their own time, so the tests wait for a state and do not count events.
 */
#include "network/AvahiServiceBackend.h"
#include "network/DNSServiceDiscovery.h"

#include "ServicePublisher.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace Sorvane::Communication::Network;
using Sorvane::Testing::ServicePublisher;

namespace {

// discovery.start is given no type, so this has to equal the type the discovery browses, or the
// lists would never show these units.
constexpr const char* kType = "_sorvanetelnet._tcp";

// "<service name> <srpid> <address> <modes>" per unit, in list order.
std::string describe(const std::vector<Machine>& list)
{
    std::ostringstream text;
    for (const Machine& unit : list) {
        text << unit.serviceName() << ' ' << unit.srpid() << ' ' << unit.addressText() << ' '
             << unit.connectionModes() << ';';
    }
    return text.str();
}

class DNSServiceDiscoveryAvahiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("SORVANE_PRIVATE_NETWORK"))
            GTEST_SKIP() << "runs only inside tests/peers/private-network --avahi";
        discovery.machineListEvent += Poco::delegate(this, &DNSServiceDiscoveryAvahiTest::onList);
    }
    void TearDown() override { discovery.stop(); }

    // Lists arrive on the backend's thread while the test waits on its own, hence the lock around
    // last.
    void onList(const void*, std::vector<Machine>& list)
    {
        std::lock_guard lock(mutex);
        last = describe(list);
        changed.notify_all();
    }

    ::testing::AssertionResult waitForList(const std::string& want)
    {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, std::chrono::seconds(15), [&] { return last == want; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected list \"" << want << "\", last was \"" << last << '"';
    }

    // Declared before mutex, changed and last, so destroyed after them; TearDown's stop has to end
    // the callbacks first.
    DNSServiceDiscovery discovery{std::make_unique<AvahiServiceBackend>()};
    std::mutex mutex;
    std::condition_variable changed;
    std::string last;
};

TEST_F(DNSServiceDiscoveryAvahiTest, UnitsAppearChangeAndDisappear)
{
    discovery.start(1000);
    {
        // The closing braces below withdraw the services, as the publisher's destructor ends its
        // process.
        ServicePublisher telnet("Vantorix 1234", kType, 44100, {"ipv4=127.0.0.180"});
        ASSERT_TRUE(telnet.running());
        EXPECT_TRUE(waitForList("Vantorix 1234 1234 127.0.0.180 1;"));
        {
            // The same unit's second service adds its connection mode to the one record.
            ServicePublisher web("Vantorix 1234 web", kType, 80, {"srpid=1234", "webview", "ipv4=127.0.0.180"});
            ASSERT_TRUE(web.running());
            EXPECT_TRUE(waitForList("Vantorix 1234 1234 127.0.0.180 3;"));
        }
        EXPECT_TRUE(waitForList("Vantorix 1234 1234 127.0.0.180 1;"));
    }
    // last also starts out empty; this shows a removal because a unit was listed before.
    EXPECT_TRUE(waitForList(""));
}

TEST_F(DNSServiceDiscoveryAvahiTest, HostNameIsResolvedWithoutTxtAddress)
{
    // Without an ipv4 key the address has to come from the host name. The srpid comes from the
    // service name: (4 << 20) + 291 = 4194304 + 291 = 4194595.
    ServicePublisher unit("KX4-291", kType, 44100, {});
    ASSERT_TRUE(unit.running());
    discovery.start(1000);
    // The namespace's only host is its own loopback.
    EXPECT_TRUE(waitForList("KX4-291 4194595 127.0.0.1 1;"));
}

} // namespace
