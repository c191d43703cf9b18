// The knob client over the real evdev backend: umockdev plays the knob (libudev finds it and sees it come and
// go, libevdev reads its events, the light's writes come back), a recording client stands for the unit.

#include "hardware/EvdevKnobBackend.h"
#include "hardware/GriffinClient.h"

#include "KnobTestbed.h"
#include "LogCapture.h"
#include "RecordingMonitoringClient.h"
#include "Waiting.h"

#include "base/NotificationPosting.h"
#include "monitoring/MonitoringChangeNotifications.h"
#include "ogf/ogf_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Sorvane::Communication::Hardware::PowerMate::EvdevKnobBackend;
using Sorvane::Communication::Hardware::PowerMate::GriffinClient;
using namespace Sorvane::Notification;
using SorvaneTest::KnobTestbed;
using SorvaneTest::LogCapture;
using SorvaneTest::RecordedState;
using SorvaneTest::RecordingMonitoringClient;
using SorvaneTest::TestClientProvider;
using SorvaneTest::waitUntil;
using Calls = std::vector<std::string>;

// Preferences travel as symbols, so the tests turn their names into the numbers that the client
// receives.
int symbol(const char* name)
{
    return static_cast<int>(ogf_str2sym(name));
}

// The knob's own table: what a turn within one report becomes.
TEST(GriffinClientRules, TurnsStepsAndPreferences)
{
    // A dial value is first limited to -128..127 and then kept as one byte: 300 becomes 0x7F.
    // Bytes below 0x10 are that many steps up, and from 0x10 on the step count is the byte minus
    // 256. So 15 stays 15, but 16 gives 16 - 256 = -240 and 0x7F gives 127 - 256 = -129.
    const struct {
        int dial;
        int byte;
        int steps;
    } turns[] = {
        {0, 0x00, 0},    {1, 0x01, 1},      {15, 0x0F, 15},    {-1, 0xFF, -1},     {-16, 0xF0, -16},
        {16, 0x10, -240}, {-128, 0x80, -128}, {300, 0x7F, -129}, {-300, 0x80, -128},
    };
    for (const auto& t : turns) {
        EXPECT_EQ(EvdevKnobBackend::rotationByte(t.dial), t.byte) << t.dial;
        EXPECT_EQ(GriffinClient::rotationSteps(static_cast<std::uint8_t>(t.byte)), t.steps) << t.byte;
    }
    EXPECT_EQ(GriffinClient::sensitivityFor(symbol("slow")), 0.25f);
    EXPECT_EQ(GriffinClient::sensitivityFor(symbol("fast")), 1.0f);
    EXPECT_EQ(GriffinClient::sensitivityFor(symbol("default")), 0.5f);
    // A symbol that matches no known name, 0 here, falls back to the default sensitivity.
    EXPECT_EQ(GriffinClient::sensitivityFor(0), 0.5f);
    const char* actions[] = {"toggle_mute",      "toggle_talkback",  "momentary_talkback", "toggle_talkback2",
                             "momentary_talkback2", "next_speaker_set", "AFL_input",          "b_alt_input_active"};
    // The expected action number is the place in the array above, so the order of the names is
    // part of the check.
    for (int action = 0; action < 8; ++action)
        EXPECT_EQ(GriffinClient::buttonActionFor(symbol(actions[action])), action) << actions[action];
    // Names match by exact case. Any unknown one becomes action 0, the mute toggle, which the
    // "something else" case below relies on.
    EXPECT_EQ(GriffinClient::buttonActionFor(symbol("TOGGLE_TALKBACK")), 0);
}

class GriffinClientTest : public ::testing::Test {
protected:
    // Where the virtual knob cannot be set up, the test is skipped and the pointers below stay
    // null. TearDown still runs and resets an empty pointer, which is harmless.
    void SetUp() override
    {
        const std::string missing = KnobTestbed::unavailable();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        testbed = std::make_unique<KnobTestbed>();
        client = std::make_shared<RecordingMonitoringClient>();
        provider.set(client);
    }
    // Ends the client while the testbed, the provider and the recording client it works with still
    // exist.
    void TearDown() override { knob.reset(); }

    // The knob plugged (before or after the client starts) and its first light taken.
    void start(bool plugFirst = true)
    {
        if (plugFirst)
            testbed->plug();
        // A knob plugged before this line is found by the enumeration at start, one plugged after
        // it through the udev monitor.
        knob = std::make_unique<GriffinClient>(0x077D, 0x0410, provider);
        if (!plugFirst)
            testbed->plug();
        ASSERT_TRUE(waitUntil([&] { return knob->isDeviceConnected(); }));
        // Reading the first light also removes it from the queue, so a later led() returns what
        // the test itself caused.
        ASSERT_EQ(testbed->led(), 0x80);
    }
    void preferences(const char* sensitivity, const char* button)
    {
        postNotification(new MonitoringPowermateRemotePreferencesChangeNotification(symbol(sensitivity), symbol(button),
                                                                                    client.get()));
    }
    // Gives the client a known volume to start from, since a turn is counted from the last volume
    // it was told.
    void volume(float dB)
    {
        const std::string text = "x";
        postNotification(new MonitoringVolumeChangeNotification(dB, text, client.get()));
    }
    // Waits until the client was asked `count` things, then hands them over.
    Calls calls(std::size_t count)
    {
        client->waitForCommands(count);
        return take();
    }
    // Reads the commands and then clears them in two steps, so it is meant for a moment when the
    // expected ones have arrived; calls() and afterButton() wait for that first.
    Calls take()
    {
        Calls taken = client->commands();
        client->clearCommands();
        return taken;
    }
    // Changes the unit's state without a notification. The client learns of it when it asks, as it
    // does on finding a knob.
    void setMuted(bool muted)
    {
        client->change([&](RecordedState& state) { state.muted = muted; });
    }
    // What a press (or release) sent: a turn after it marks the end, as reports are handled in order.
    Calls afterButton(bool down)
    {
        testbed->button(down);
        testbed->turn(1);
        Calls got;
        // The turn produces a setVolume, which proves that the button report before it has been
        // handled. That allows "nothing was sent" to be checked without a fixed delay; the marker
        // itself is filtered out below.
        waitUntil([&] {
            const auto seen = client->commands();
            return !seen.empty() && seen.back().rfind("setVolume", 0) == 0;
        });
        for (const auto& call : take())
            if (call.rfind("setVolume", 0) != 0)
                got.push_back(call);
        return got;
    }

    LogCapture log{0x0F};
    std::unique_ptr<KnobTestbed> testbed;
    std::shared_ptr<RecordingMonitoringClient> client;
    TestClientProvider provider;
    // Declared last and so destroyed first, before the objects it refers to.
    std::unique_ptr<GriffinClient> knob;
};

// Found at start through the enumeration, lit with the unit's mute state, lost and found again through the
// udev monitor under a new node.
TEST_F(GriffinClientTest, KnobIsFoundLitLostAndFoundAgain)
{
    setMuted(true);
    testbed->plug();
    knob = std::make_unique<GriffinClient>(0x077D, 0x0410, provider);
    ASSERT_TRUE(waitUntil([&] { return knob->isDeviceConnected(); }));
    EXPECT_EQ(testbed->led(), EvdevKnobBackend::kLedMuted);
    EXPECT_TRUE(waitUntil([&] { return log.logged("[hardware/griffin] Device connected !"); }));

    testbed->unplug();
    ASSERT_TRUE(waitUntil([&] { return !knob->isDeviceConnected(); }));
    EXPECT_TRUE(waitUntil([&] { return log.logged("[hardware/griffin] Device disconnected !"); }));

    setMuted(false);
    testbed->plug();
    ASSERT_TRUE(waitUntil([&] { return knob->isDeviceConnected(); }));
    EXPECT_EQ(testbed->led(), EvdevKnobBackend::kLedUnmuted) << "the light shows the mute state at once";
    // The log is never cleared in this test, so the second connection brings the count to 2.
    EXPECT_TRUE(waitUntil([&] { return log.count("[hardware/griffin] Device connected !") == 2; }));
}

TEST_F(GriffinClientTest, OtherDevicesAreLeftAlone)
{
    // The testbed's knob has product 0x0410, as in the other tests; this client looks for 0x0411
    // and must pass it over, both when it is plugged in and after a replug.
    knob = std::make_unique<GriffinClient>(0x077D, 0x0411, provider);
    testbed->plug();
    testbed->unplug();
    testbed->plug();
    // The knob's light never came on: no other product is taken for it.
    EXPECT_FALSE(testbed->led(std::chrono::milliseconds(200)).has_value());
    EXPECT_FALSE(knob->isDeviceConnected());
}

TEST_F(GriffinClientTest, TurnsChangeTheVolumeByStepsTimesSensitivityWithinTheRange)
{
    start(false);
    // New volume = old volume + steps x sensitivity, limited to -96 and the unit's maximum. Before
    // any preferences a step is 0.3 dB: 15 steps from -20 give -15.5. Afterwards "fast" is 1,
    // "default" 0.5 and "slow" 0.25. The 16 becomes -240 steps, -120 dB, and ends at -96. The null
    // rows must come first, because preferences once received stay in force.
    const struct {
        const char* sensitivity; // null: before any preferences
        float from;
        int dial;
        float maximum;
        const char* sent;
    } cases[] = {
        {nullptr, -20, 1, 0, "setVolume -19.7"},
        {nullptr, -20, 15, 0, "setVolume -15.5"},
        {nullptr, -20, -1, 0, "setVolume -20.3"},
        {nullptr, -20, -16, 0, "setVolume -24.8"},
        {"fast", -20, 2, 0, "setVolume -18.0"},
        {"slow", -20, 4, 0, "setVolume -19.0"},
        {"default", -20, -2, 0, "setVolume -21.0"},
        {"default", -20, 16, 0, "setVolume -96.0"}, // the knob's byte 0x10 is 240 steps down
        {"fast", -1, 15, 0, "setVolume 0.0"},
        {"fast", -1, 15, 6, "setVolume 6.0"},
        {"fast", -95, -3, 0, "setVolume -96.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        if (c.sensitivity)
            preferences(c.sensitivity, "toggle_mute");
        // The maximum is read from the unit's state, so the same turn from -1 stops at 0 in one
        // row and at 6 in the next.
        client->change([&](RecordedState& state) { state.volumeMax = c.maximum; });
        volume(c.from);
        testbed->turn(c.dial);
        EXPECT_EQ(calls(1), Calls{c.sent});
    }
    // Without a unit only the knob's own idea of the volume moves.
    provider.set(nullptr, false);
    // The sensitivity is still "fast" from the last row, so three steps lead from -20 to -17. The
    // next turn, with the unit back, goes on from there and sends -16.
    volume(-20);
    testbed->turn(3);
    ASSERT_TRUE(waitUntil([&] { return knob->volume() == -17.0f; }));
    provider.set(client);
    testbed->turn(1);
    EXPECT_EQ(calls(1), Calls{"setVolume -16.0"});
}

TEST_F(GriffinClientTest, ButtonRunsTheActionOfTheUnitsPreference)
{
    start();
    struct Step {
        const char* what; // "press", "release" or a notification: "mute 1", "talkback 1", "talkback2 1", "afl 1", "alt 1"
        Calls sent;
    };
    // The toggles go by the last state the unit reported, not by the last command, so a second
    // press repeats the first command unless a notification comes between. These states carry over
    // from row to row, which is why some rows begin with a "0" notification. A momentary press
    // sends nothing if talkback is already on, but its release still switches it off.
    const struct {
        const char* button;
        bool advanced;
        std::vector<Step> steps;
    } cases[] = {
        {"toggle_mute", false, {{"press", {"setMute 1"}}, {"release", {}}, {"mute 1", {}}, {"press", {"setMute 0"}}}},
        {"something else", true, {{"mute 0", {}}, {"press", {"setMute 1"}}, {"release", {}}}},
        {"toggle_talkback", true, {{"press", {"setTalkback 1"}}, {"release", {}}, {"talkback 1", {}},
                                   {"press", {"setTalkback 0"}}}},
        {"momentary_talkback", true, {{"talkback 0", {}}, {"press", {"setTalkback 1"}}, {"talkback 1", {}},
                                      {"release", {"setTalkback 0"}}}},
        {"momentary_talkback", true, {{"talkback 1", {}}, {"press", {}}, {"release", {"setTalkback 0"}}}},
        {"toggle_talkback2", true, {{"talkback2 0", {}}, {"press", {"setTalkback2 1"}}, {"release", {}}}},
        {"momentary_talkback2", true, {{"talkback2 0", {}}, {"press", {"setTalkback2 1"}}, {"talkback2 1", {}},
                                       {"release", {"setTalkback2 0"}}}},
        {"next_speaker_set", true, {{"press", {"nextSpeakerSet"}}, {"release", {}}}},
        {"next_speaker_set", false, {{"press", {}}, {"release", {}}}},
        {"toggle_talkback", false, {{"press", {}}, {"release", {}}}},
        {"AFL_input", true, {{"press", {"setAflInput 1"}}, {"release", {}}, {"afl 1", {}}, {"press", {"setAflInput 0"}}}},
        {"b_alt_input_active", true, {{"alt 0", {}}, {"press", {"setAltInput 1"}}, {"release", {}}, {"alt 1", {}},
                                      {"press", {"setAltInput 0"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.advanced ? " (advanced)" : " (telnet)"));
        // The second argument marks a telnet unit. Talkback and speaker-set actions then send
        // nothing, while the mute still works.
        provider.set(client, !c.advanced);
        // A row may end with the button down. Releasing it under the mute toggle is silent,
        // whereas a release under a momentary action would send a command. The row's own
        // preference is therefore set after the release.
        preferences("default", "toggle_mute");
        afterButton(false); // each case starts released; a release toggles nothing
        preferences("default", c.button);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            const std::string what = step.what;
            if (what == "press" || what == "release") {
                EXPECT_EQ(afterButton(what == "press"), step.sent);
                continue;
            }
            const bool on = what.back() == '1';
            // The order of these tests matters: "talkback2 1" also begins with "talkback", so the
            // longer name has to be tried first.
            if (what.rfind("mute", 0) == 0)
                postNotification(new MonitoringMuteChangeNotification(on, client.get()));
            else if (what.rfind("talkback2", 0) == 0)
                postNotification(new MonitoringTalkback2ChangeNotification(on, client.get()));
            else if (what.rfind("talkback", 0) == 0)
                postNotification(new MonitoringTalkbackChangeNotification(on, client.get()));
            else if (what.rfind("afl", 0) == 0)
                postNotification(new MonitoringAFLInputChangeNotification(on, client.get()));
            else if (what.rfind("alt", 0) == 0)
                postNotification(new MonitoringAESInsertChangeNotification(on, client.get()));
        }
        // Empties the queue of light writes without waiting. The loop tests whether a value is
        // present, not what it is.
        while (testbed->led(std::chrono::milliseconds(0))) {
            // the light of a mute step: another test's business
        }
    }
}

TEST_F(GriffinClientTest, PressAndTurnInOneReportAndRepeatedPresses)
{
    start();
    volume(-10);
    // The two events form one report, closed by sync(). The button is served before the dial, and
    // the three steps give -10 + 0.9 = -9.1.
    testbed->event(EV_KEY, BTN_0, 1);
    testbed->event(EV_REL, REL_DIAL, 3);
    testbed->sync();
    EXPECT_EQ(calls(2), (Calls{"setMute 1", "setVolume -9.1"}));

    // A report that says "pressed" again is no new press.
    testbed->button(true);
    volume(-10);
    testbed->turn(1);
    // One step from -10 gives -9.7. A second "setMute" would have come before it and failed the
    // comparison.
    EXPECT_EQ(calls(1), Calls{"setVolume -9.7"});
}

TEST_F(GriffinClientTest, WithoutUnitTheButtonDoesNothing)
{
    start();
    provider.set(nullptr, false);
    testbed->button(true);
    // Waits until the press has been handled while no unit is there. Setting the client back too
    // early would let the press reach it.
    ASSERT_TRUE(waitUntil([&] { return knob->isButtonPressed(); }));
    testbed->button(false);
    ASSERT_TRUE(waitUntil([&] { return !knob->isButtonPressed(); }));
    provider.set(client, true);
    volume(-20);
    testbed->turn(1);
    // The volume is the first and sole command, so the earlier press was neither sent nor kept for
    // later.
    EXPECT_EQ(calls(1), Calls{"setVolume -19.7"}) << "the press before the unit came sent nothing";
}

TEST_F(GriffinClientTest, LightFollowsTheUnitsMute)
{
    start();
    postNotification(new MonitoringMuteChangeNotification(true, client.get()));
    EXPECT_EQ(testbed->led(), EvdevKnobBackend::kLedMuted);
    postNotification(new MonitoringMuteChangeNotification(false, client.get()));
    EXPECT_EQ(testbed->led(), EvdevKnobBackend::kLedUnmuted);

    // Without a unit the light keeps its last state.
    provider.set(nullptr, false);
    postNotification(new MonitoringMuteChangeNotification(true, client.get()));
    // The previous light was the unmuted one, so a write for this mute would show up in the queue.
    EXPECT_FALSE(testbed->led(std::chrono::milliseconds(0)).has_value());
}

TEST_F(GriffinClientTest, MuteWithoutKnobChangesOnlyTheCache)
{
    start();
    testbed->unplug();
    ASSERT_TRUE(waitUntil([&] { return !knob->isDeviceConnected(); }));
    postNotification(new MonitoringMuteChangeNotification(true, client.get()));
    EXPECT_FALSE(testbed->led(std::chrono::milliseconds(0)).has_value()) << "nothing written to the old node";
    // On finding the knob again the client asks the unit for its mute state, so the recorded state
    // has to agree with the notification sent above.
    setMuted(true);
    testbed->plug();
    ASSERT_TRUE(waitUntil([&] { return knob->isDeviceConnected(); }));
    EXPECT_EQ(testbed->led(), EvdevKnobBackend::kLedMuted);
    testbed->button(true);
    EXPECT_EQ(calls(1), Calls{"setMute 0"}) << "the press toggles the mute the unit reported";
}

// Pulled out while a report was half read: the half report is dropped and the knob counts as gone, whether the
// node fails the read or udev reports the removal first; a knob plugged in again starts afresh.
TEST_F(GriffinClientTest, KnobPulledOutMidReadFailsTheReadAndIsGone)
{
    start();
    // Without a sync() the report stays incomplete, so the client holds three steps that it has
    // not yet acted on.
    testbed->event(EV_REL, REL_DIAL, 3);
    testbed->hangUp();
    ASSERT_TRUE(waitUntil([&] { return !knob->isDeviceConnected(); }));
    EXPECT_TRUE(log.startsWith("[hardware/griffin] Knob read failed"));
    EXPECT_TRUE(waitUntil([&] { return log.logged("[hardware/griffin] Device disconnected !"); }));
    // A setVolume here would mean that the three unfinished steps had been applied.
    EXPECT_TRUE(client->commands().empty());
}

TEST_F(GriffinClientTest, KnobRemovedMidReportIsGoneAndFoundAgain)
{
    start();
    testbed->event(EV_REL, REL_DIAL, 3);
    testbed->unplug();
    ASSERT_TRUE(waitUntil([&] { return !knob->isDeviceConnected(); }));
    EXPECT_TRUE(waitUntil([&] { return log.logged("[hardware/griffin] Device disconnected !"); }));

    testbed->plug();
    ASSERT_TRUE(waitUntil([&] { return knob->isDeviceConnected(); }));
    volume(-20);
    testbed->turn(2);
    // Two steps from -20 give -19.4. With the three left over from before the removal it would
    // have been five steps, -18.5.
    EXPECT_EQ(calls(1), Calls{"setVolume -19.4"}) << "nothing of the half report";
}

} // namespace
