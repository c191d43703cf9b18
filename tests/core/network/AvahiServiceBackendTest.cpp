#include "network/AvahiServiceBackend.h"

#include "ServicePublisher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Network;
using Sorvane::Testing::ServicePublisher;

namespace {

constexpr const char* kType = "_sorvanetelnet._tcp";

// Records every report as one line and resolves what it is told of, as the discovery does.
class RecordingListener final : public DNSServiceBackendListener {
public:
    explicit RecordingListener(DNSServiceBackend& backend) : backend_(backend) {}

    void onServiceFound(const std::string& name) override
    {
        record("found " + name);
        backend_.resolveService(name);
    }
    void onServiceRemoved(const std::string& name) override { record("removed " + name); }
    void onServiceResolved(const std::string& name, const std::string& host,
                           const Poco::Net::NameValueCollection& txt) override
    {
        std::string line = "resolved " + name + " host " + host;
        const std::map<std::string, std::string> sorted(txt.begin(), txt.end()); // TXT order is not kept
        for (const auto& [key, value] : sorted)
            line += " " + key + "=" + value;
        record(line);
        backend_.resolveHost(host);
    }
    void onHostResolved(const std::string& host, const std::string& address) override
    {
        record("address " + host + " " + address);
    }
    void onError(int code, const std::string& message) override
    {
        record("error " + std::to_string(code) + " " + message);
    }

    // Whether any report ran on the given thread.
    bool reportedOn(std::thread::id thread)
    {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
    }

    // Waits until a line equal to want has been recorded.
    ::testing::AssertionResult waitFor(const std::string& want)
    {
        std::unique_lock lock(mutex_);
        bool seen = changed_.wait_for(lock, std::chrono::seconds(15), [&] {
            for (const auto& line : lines_) {
                if (line == want)
                    return true;
            }
            return false;
        });
        if (seen)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "expected \"" << want << "\", got:";
        for (const auto& line : lines_)
            failure << "\n  " << line;
        return failure;
    }

private:
    void record(std::string line)
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }

    DNSServiceBackend& backend_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
};

class AvahiServiceBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only ever browse the private namespace's own daemon, never the machine's network.
        if (!std::getenv("SORVANE_PRIVATE_NETWORK"))
            GTEST_SKIP() << "runs only inside tests/peers/private-network --avahi";
    }
    void TearDown() override { backend.stop(); }

    // Listeners outlive the test body: the callback that wakes a waiting test is still running on the backend's
    // thread until TearDown's stop joins it.
    AvahiServiceBackend backend;
    RecordingListener listener{backend};
    RecordingListener restarted{backend};
};

TEST_F(AvahiServiceBackendTest, FindsResolvesAndLosesAnnouncedService)
{
    ServicePublisher unit("Vantorix 1234", kType, 44100, {"srpid=1234", "webview", "ipv4=127.0.0.170"});
    ASSERT_TRUE(unit.running());
    backend.start(kType, listener);

    EXPECT_TRUE(listener.waitFor("found Vantorix 1234"));
    // A key without "=" is kept with an empty value; TXT values are taken as they stand.
    EXPECT_TRUE(listener.waitFor("resolved Vantorix 1234 host sorvane-test.local ipv4=127.0.0.170 srpid=1234 webview="));
    EXPECT_TRUE(listener.waitFor("address sorvane-test.local 127.0.0.1"));

    unit.end();
    EXPECT_TRUE(listener.waitFor("removed Vantorix 1234"));
}

TEST_F(AvahiServiceBackendTest, ServiceAnnouncedAfterStartIsFound)
{
    backend.start(kType, listener);
    ServicePublisher unit("KX4-291", kType, 44100, {"machine_class=4"});
    ASSERT_TRUE(unit.running());
    EXPECT_TRUE(listener.waitFor("resolved KX4-291 host sorvane-test.local machine_class=4"));
}

TEST_F(AvahiServiceBackendTest, StopEndsReportsAndRestartBrowsesAgain)
{
    ServicePublisher unit("HLX 5", kType, 44100, {});
    backend.start(kType, listener);
    EXPECT_TRUE(listener.waitFor("found HLX 5"));
    backend.stop();
    backend.stop();
    backend.start(kType, restarted);
    EXPECT_TRUE(restarted.waitFor("found HLX 5"));
}

TEST_F(AvahiServiceBackendTest, MissingDaemonIsReportedOnTheBackendThread)
{
    // The namespace's daemon is the only one; without it the bus is there but nobody answers for mDNS.
    ASSERT_EQ(std::system("avahi-daemon --kill || exit 1; for i in $(seq 100); do avahi-daemon --check || exit 0; "
                          "sleep 0.05; done; exit 1"),
              0);
    // Waited for, not a failure to start; the first state comes from inside the library's set-up.
    EXPECT_NO_THROW(backend.start(kType, listener));
    EXPECT_TRUE(listener.waitFor("error -26 Daemon not running"));
    EXPECT_FALSE(listener.reportedOn(std::this_thread::get_id()));
}

TEST_F(AvahiServiceBackendTest, MissingBusFailsToStart)
{
    const std::string bus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus", 1);
    EXPECT_THROW(backend.start(kType, listener), std::runtime_error);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str(), 1);
}

} // namespace
