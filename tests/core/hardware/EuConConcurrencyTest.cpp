// Surface actions on the library's threads while the unit publishes, while the client goes and comes back, and
// while the bridge stops and starts: nothing is used after it was freed (AddressSanitizer), nothing touches a
// processor after it left the node, and nothing is called back after a stop.

#include "EuConFixture.h"

#include "monitoring/MonitoringChangeNotifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace SorvaneTest;
using namespace Sorvane::Notification;

class EuConConcurrencyTest : public EuConFixture {
protected:
    void SetUp() override
    {
        EuConFixture::SetUp();
        client->change([](RecordedState& s) {
            s.monitoringBased = true;
            s.talkbackSection = true;
            s.speakerFunctions = true;
            s.speakerFunction = {0, 0x3F, 0x3F};
            s.presets = {{1, "A"}, {2, "B"}};
            s.downmixes.entries = {{1, "Stereo", "UID('s')", true}, {2, "Mono", "UID('m')", true}};
            for (int i = 0; i < 4; ++i) {
                MonitoringEntity source;
                source.position = i;
                source.name = "S" + std::to_string(i);
                source.uid = "uid-" + std::to_string(i);
                s.sources.push_back(source);
            }
            s.cueOutputs[0].position = 4;
            s.cueOutputs[1].position = 5;
        });
    }

    // Presses and knob turns on every control of the monitor and the key commands, queued on the stand-in.
    void surfaceStorm()
    {
        for (EuProcessorRef processor : {monitor(), commands()}) {
            for (int id = 0; id <= 24; ++id) {
                EuControlRef target = eucon_standin_control(processor, id);
                if (!target)
                    continue;
                eucon_standin_post_text_request(target, static_cast<uint16_t>(id * 4));
                eucon_standin_post_press(target, id % 2);
                for (int k = 0; k < eucon_standin_member_count(target); ++k)
                    eucon_standin_post_press(eucon_standin_member(target, k, nullptr), k % 2);
            }
        }
    }

    // The unit publishing: levels, switches, and the lists that rebuild arrays.
    void unitStorm(int round)
    {
        const auto state = client->state();
        const std::string text = std::to_string(round) + " dB";
        postNotification(new MonitoringMuteChangeNotification(round % 2 == 0, client.get()));
        postNotification(new MonitoringVolumeChangeNotification(float(round % 100 - 80), text, client.get()));
        SpeakerFunctionState speakers{round % 2, std::uint64_t(round) & 0x3F, round % 3 ? 0x3Full : 0xFull};
        postNotification(new MonitoringSpeakerFunctionChangeNotification(speakers, client.get()));
        postNotification(new MonitoringDownmixAvailableChangeNotification(state.downmixes, client.get()));
        postNotification(new MonitoringDownmixCurrentChangeNotification(state.downmixes, client.get()));
        postNotification(new MonitoringSetupSourcesChangeNotification(state.sources, client.get()));
        postNotification(new MonitoringOutputAvidChangeNotification(state.cueOutputs, client.get()));
        postNotification(new MonitoringSelectedMainSourceChangeNotification(state.sources, client.get()));
        postNotification(new MonitoringPresetsChangeNotification(state.presets, client.get()));
    }
};

TEST_F(EuConConcurrencyTest, SurfaceAndUnitAtOnceWhileTheClientComesAndGoes)
{
    start();
    std::atomic<bool> running{true};
    std::thread unit([&] {
        for (int round = 0; running; ++round)
            unitStorm(round);
    });
    std::thread connection([&] {
        for (int round = 0; running; ++round) {
            // Disconnected, then a telnet unit, then the persistance unit again.
            provider.set(round % 3 == 0 ? nullptr : client, round % 3 == 1);
            gateway->requestUpdate();
            std::this_thread::yield();
        }
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    int cycles = 0;
    while (std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 5; ++i)
            surfaceStorm();
        // Stops and starts again while actions are still queued on the library's threads.
        if (++cycles % 3 == 0) {
            ASSERT_EQ(gateway->terminate(), 200);
            EXPECT_EQ(eucon_standin_processor_count(), 0);
            ASSERT_EQ(gateway->initialize(), 0);
        }
    }
    running = false;
    unit.join();
    connection.join();
    EXPECT_TRUE(eucon_standin_wait_idle(5000));
    EXPECT_GT(cycles, 3);
    expectNoViolations();

    // The bridge still works afterwards.
    provider.set(client);
    client->clearCommands();
    ASSERT_TRUE(gateway->waitForUpdates(3000));
    press(control(2), 1);
    EXPECT_EQ(client->commands(), std::vector<std::string>{"setMute 1"});
}

TEST_F(EuConConcurrencyTest, NothingIsCalledBackAfterAStop)
{
    start();
    for (int i = 0; i < 20; ++i)
        surfaceStorm();
    ASSERT_EQ(gateway->terminate(), 200);
    const int stopped = eucon_standin_journal_size();
    client->clearCommands();
    // Whatever the surface still had queued finds no processor: nothing reaches the client or the library.
    EXPECT_TRUE(eucon_standin_wait_idle(5000));
    unitStorm(1);
    EXPECT_TRUE(client->commands().empty());
    EXPECT_EQ(eucon_standin_journal_size(), stopped);
    expectNoViolations();
}

} // namespace
