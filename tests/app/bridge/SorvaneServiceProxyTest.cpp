/*
 * Checks where the proxy meets the core: the calls it makes when created, how callbacks hand their
 * data to the main queue, and what happens to callbacks once the proxy is gone. Callbacks only
 * post work, so a test drains queue_ before it expects a state change. The proxy is created by the
 * first proxy() call, and until then the fake core has no callbacks to play. The last test covers
 * the demo service, which takes the same calls and changes nothing.
 */
#include "ProxyFixture.h"

#include "bridge/SorvaneServiceProxyDemo.h"

#include <cstring>
#include <thread>

using namespace Sorvane::App;
using Sorvane::App::Testing::ProxyFixture;

namespace {

ChannelMeter meter(std::int32_t id, const char* label)
{
    ChannelMeter m{};
    m.channel_id = id;
    m.peak_db = -1.0f;
    m.peak_max_db = -0.5f;
    m.rms_db = -3.0f;
    // The record starts zeroed, so a short label such as "Ls" ends in NUL bytes, while "LFE1"
    // fills the field and has no terminator.
    std::memcpy(m.ch_label, label, std::min<std::size_t>(std::strlen(label), sizeof m.ch_label));
    return m;
}

} // namespace

using ServiceProxyTest = ProxyFixture;

TEST_F(ServiceProxyTest, InitialisationRegistersCallbacksThenAsksForFirstStatuses)
{
    proxy();
    // The order matters: the callbacks are registered before the three questions, so an answer has
    // somewhere to go.
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"setLogSink", "setServiceCallback", "setAudioMetersCallback",
                                                        "isEuConInstalled", "scanUsbRemote", "updateCacheSize"}));
    EXPECT_EQ(core_.logSink, &SorvaneServiceProxy::swiftOutputCallback);
    EXPECT_NE(core_.serviceContext, nullptr);
    EXPECT_FALSE(proxy().isEuConLibraryExist().get());
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);
}

TEST_F(ServiceProxyTest, InitialisationLoadsEuConWhenEnabledAndInstalled)
{
    // Both conditions are set before proxy(), because they are looked at while the proxy is being
    // created.
    core_.euConInstalled = 1;
    prefs_->enableEuCon.set(true);
    proxy();
    EXPECT_TRUE(proxy().isEuConLibraryExist().get());
    EXPECT_TRUE(proxy().isEuConLoading().get());
    // Six start-up calls and then startEuCon, which runs under a service-thread label and so has
    // to be waited for.
    ASSERT_TRUE(core_.waitForCalls(7));
    bool started = false;
    for (const auto& call : core_.calls()) {
        if (call.text == "startEuCon") {
            started = true;
            EXPECT_EQ(call.label, "SorvaneThread for EuCon");
        }
    }
    EXPECT_TRUE(started);
}

TEST(ServiceProxyLog, SquareByLevel)
{
    // Levels are matched as whole values and not as bit masks: 3 combines 1 and 2 but gets the
    // white square, as 0 does.
    const std::pair<int, const char*> rows[] = {
        {1, "\U0001F7E5 x"}, {2, "\U0001F7E8 x"}, {4, "\U0001F7E9 x"}, {8, "\U0001F7E6 x"},
        {16, "\U0001F7EA x"}, {3, "\u2B1C\uFE0F x"}, {0, "\u2B1C\uFE0F x"},
    };
    for (const auto& [level, line] : rows)
        EXPECT_EQ(SorvaneServiceProxy::logLine(level, "x"), line) << "level " << level;
}

TEST_F(ServiceProxyTest, MeterArraysPublishOnlyAChangeInChannelCount)
{
    std::vector<std::int64_t> published;
    auto subscription = proxy().audioMetersChannels().onChange([&](const std::int64_t& n) { published.push_back(n); });
    std::vector<ChannelMeter> eight(8, meter(1, "L")), ten(10, meter(2, "R"));
    core_.sendMeters(eight.data(), eight.size());
    EXPECT_TRUE(proxy().audioMeters().empty()) << "nothing changes before the main queue runs";
    queue_.drain();
    // A second array of eight leaves the count as it was, so `published` goes from 8 straight to
    // 10.
    core_.sendMeters(eight.data(), eight.size());
    queue_.drain();
    core_.sendMeters(ten.data(), ten.size());
    queue_.drain();
    EXPECT_EQ(published, (std::vector<std::int64_t>{8, 10}));
    ASSERT_EQ(proxy().audioMeters().size(), 10u);
    EXPECT_EQ(proxy().audioMeters()[0], (AudioMeters{2, -1.0f, -0.5f, -3.0f, "R"}));

    // A null array counts as empty whatever the count says: the 4 must not be used to read
    // records.
    core_.sendMeters(nullptr, 4);
    queue_.drain();
    EXPECT_TRUE(proxy().audioMeters().empty());
    EXPECT_EQ(proxy().audioMetersChannels().get(), 0);
}

TEST_F(ServiceProxyTest, MeterLabelIsReadWithinItsFourBytes)
{
    // Two records back to back, the first label without a NUL: reading on would run into the next record.
    proxy();
    ChannelMeter meters[2] = {meter(1, "LFE1"), meter(2, "Ls")};
    core_.sendMeters(meters, 2);
    queue_.drain();
    ASSERT_EQ(proxy().audioMeters().size(), 2u);
    EXPECT_EQ(proxy().audioMeters()[0].label, "LFE1");
    EXPECT_EQ(proxy().audioMeters()[1].label, "Ls");
}

TEST_F(ServiceProxyTest, CallbacksAfterTheProxyIsGoneDoNothing)
{
    proxy();
    core_.sendServiceMessage(R"({"key":"remote_midi","value":0})");
    EXPECT_EQ(queue_.pendingCount(), 1u);
    // The core keeps the context pointer beyond this point, so the context must stay usable for
    // late callbacks after the proxy itself has been destroyed.
    proxy_.reset();
    // Posted before the end, run after it: dropped.
    queue_.drain();
    // Called after the end, with the context the core still holds.
    core_.sendServiceMessage(R"({"key":"remote_midi","value":0})");
    ChannelMeter one = meter(1, "L");
    core_.sendMeters(&one, 1);
    // Zero tasks run: the late callbacks did not even post.
    EXPECT_EQ(queue_.drain(), 0u);
}

TEST_F(ServiceProxyTest, ConcurrentCoreThreadsOnlyPostAndMessagesKeepTheirOrder)
{
    MachinePtr unit = connectedUnit(5);
    constexpr int threads = 4, perThread = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // The value encodes sender and position: thread 2's message 7 is -2007. perThread
                // must not exceed 1000, or the ranges of two threads would overlap.
                core_.sendServiceMessage(R"({"key":"volume","srpid":5,"value":)" + std::to_string(-(t * 1000 + i)) +
                                         R"(,"displayValue":"v"})");
                ChannelMeter m = meter(t, "C");
                core_.sendMeters(&m, 1);
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(unit->volume.get(), -96.0f) << "no state is touched off the main queue";
    std::vector<float> seen;
    auto subscription = unit->volume.onChange([&](const float& v) { seen.push_back(v); });
    queue_.drain();
    // 4 times 200 gives 800 changes. No value is sent twice, and thread 0's -96, equal to the
    // starting volume, comes after its 0, so no message is lost as an unchanged value.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(threads * perThread));
    // Each thread's messages arrive in the order it sent them.
    for (int t = 0; t < threads; ++t) {
        // Above any value sent, so that thread 0's first value, 0, passes the check.
        float last = 1.0f;
        for (float v : seen) {
            // Picks out one sender's values; for thread 2 they lie from -2000 down to just above
            // -3000.
            if (v <= -t * 1000 && v > -(t + 1) * 1000) {
                EXPECT_LT(v, last);
                last = v;
            }
        }
    }
}

TEST_F(ServiceProxyTest, EmptyOrNullTextsAreIgnored)
{
    // Creates the proxy so that a real context is registered; the first two calls are then ignored
    // for their text and the third for its null context.
    proxy();
    SorvaneServiceProxy::swiftServiceCallback(core_.serviceContext, "");
    SorvaneServiceProxy::swiftServiceCallback(core_.serviceContext, nullptr);
    SorvaneServiceProxy::swiftServiceCallback(nullptr, "{}");
    EXPECT_EQ(queue_.pendingCount(), 0u);
}

TEST(ServiceProxyDemo, HoldsStateAndDoesNothing)
{
    SorvaneServiceProxyDemo demo;
    // Called through the interface, as a screen would use it.
    ISorvaneServiceProxy& service = demo;
    int changes = 0;
    auto subscription = service.objectWillChange.connect([&] { ++changes; });
    auto machine = Machine::make("127.0.0.131", Machine::ConnexionMode::telnet);
    service.startScanLocalNetwork();
    service.connectMachine(machine);
    service.setVolume(-10.0f);
    service.loadPreset({1, "A"});
    service.checkUpdate(machine);
    service.disconnectMachine(true);
    EXPECT_FALSE(service.isHifiUnit());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(service.scanLocalNetworkIsRunning().get());
    EXPECT_EQ(service.connectedWith().get()->id, Machine::noMachine()->id);
    // The unit passed in stays untouched as well, not only the service's own state.
    EXPECT_FALSE(machine->isConnecting.get());
    EXPECT_TRUE(service.message().get().empty());
}
