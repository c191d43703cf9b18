// The monitor's main controls: knob positions and their levels both ways, the switches, speaker targets and the
// "Active Speakers" array with its intercancel detection.

#include "EuConFixture.h"
#include "LogCapture.h"

#include "monitoring/MonitoringChangeNotifications.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SorvaneTest;
using namespace Sorvane::Notification;
using Strings = std::vector<std::string>;

class EuMonitorBasicsTest : public EuConFixture {
protected:
    void SetUp() override
    {
        EuConFixture::SetUp();
        // Set before any test calls start(), because the gateway takes over the client's state
        // while starting.
        client->change([](RecordedState& s) {
            s.talkbackSection = true;
            s.listenbackEnabled = true;
        });
    }
    // Bit k of both masks stands for channel k. `available` decides which members the array has,
    // while `mode` and `channels` decide which of them are lit.
    void publishSpeakers(int mode, std::uint64_t channels, std::uint64_t available)
    {
        const SpeakerFunctionState state{mode, channels, available};
        publish<MonitoringSpeakerFunctionChangeNotification>(state, client.get());
    }
    EuControlRef speakers() { return control(12); }
};

TEST_F(EuMonitorBasicsTest, KnobTurnsSendTheirLevelAndAnswerItsText)
{
    start();
    struct Case {
        int control;
        int position;
        const char* command;
        const char* answer;
    };
    // A knob runs from 0 to 100 in steps of 1 dB, and each control has its own lowest level: -80
    // for volume, -100 for dim, -76 for talkback and listenback. Volume at 50 is -80 + 50 = -30
    // dB, and listenback at 76 is 0.0 dB. Position 140 is held to 100 and gives 20 dB.
    const Case cases[] = {
        {0, 0, "setVolume -80.0", "-80 dB"},   {0, 100, "setVolume 20.0", "20 dB"},
        {0, 50, "setVolume -30.0", "-30 dB"},  {0, 140, "setVolume 20.0", "20 dB"},
        {4, 100, "setDimLevel 0.0", "0.0 dB"}, {4, 0, "setDimLevel -100.0", "-100.0 dB"},
        {6, 0, "setTalkbackInputLevel -76.0", "-76.0 dB"},
        {6, 100, "setTalkbackInputLevel 24.0", "24.0 dB"},
        {8, 76, "setListenbackInputLevel 0.0", "0.0 dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " at " + std::to_string(c.position));
        EXPECT_EQ(turn(control(c.control), c.position), c.answer);
        EXPECT_EQ(sent(), Strings{c.command});
    }
    // The short variants are cut to four and eight characters.
    EuValueRecord reply{};
    eucon_standin_request_text(control(4), 0, &reply);
    EXPECT_STREQ(reply.text4, "-100");
    // "-100.0 dB" has nine characters, so the cut to eight loses the final B.
    EXPECT_STREQ(reply.text8, "-100.0 d");
}

// The way back adds the same offsets: -30 + 80 = 50 for volume, -20 + 100 = 80 for dim, -10 + 76 =
// 66 for talkback. Only the position is held to 0 to 100. A volume of 25 would be 105 and shows at
// 100, but its text stays the unit's "+25 dB".
TEST_F(EuMonitorBasicsTest, LevelsFromTheUnitShowAtTheirPosition)
{
    start();
    const std::string volume = "-30 dB", loud = "+25 dB", quiet = "-90 dB", dim = "-20.0 dB", talk = "-10.0 dB";
    publish<MonitoringVolumeChangeNotification>(-30.0f, volume, client.get());
    EXPECT_EQ(shown(control(0)), "50 -30 dB");
    publish<MonitoringVolumeChangeNotification>(25.0f, loud, client.get());
    EXPECT_EQ(shown(control(0)), "100 +25 dB");
    publish<MonitoringVolumeChangeNotification>(-90.0f, quiet, client.get());
    EXPECT_EQ(shown(control(0)), "0 -90 dB");
    // NaN compares false with every bound, and converting it to an integer is undefined, so it
    // needs a position of its own.
    publish<MonitoringVolumeChangeNotification>(std::nanf(""), quiet, client.get());
    EXPECT_EQ(shown(control(0)), "0 -90 dB") << "a level that is no number shows at 0";
    publish<MonitoringDimLevelChangeNotification>(-20.0f, dim, client.get());
    EXPECT_EQ(shown(control(4)), "80 -20.0 dB");
    publish<MonitoringTalkbackLevelChangeNotification>(-10.0f, talk, client.get());
    EXPECT_EQ(shown(control(6)), "66 -10.0 dB");
    publish<MonitoringListenbackLevelChangeNotification>(-10.0f, talk, client.get());
    EXPECT_EQ(shown(control(8)), "66 -10.0 dB");
}

TEST_F(EuMonitorBasicsTest, StartShowsTheUnitsState)
{
    // No notification is published in this test, so what the controls show can only come from the
    // client's state read at the start.
    client->change([](RecordedState& s) {
        s.muted = true;
        s.volume = -30.0f;
        s.dimLevel = -20.0f;
        s.talkback = true;
        s.speakerTarget = 3;
    });
    start();
    EXPECT_EQ(value(control(2)), 1);
    EXPECT_EQ(value(control(3)), 0);
    EXPECT_EQ(shown(control(0)), "50 -30 dB");
    EXPECT_EQ(shown(control(4)), "80 -20.0 dB");
    EXPECT_EQ(value(control(5)), 1);
    // Controls and targets do not run in parallel: 9 is target 1, 10 is target 3 and 11 is target
    // 2.
    EXPECT_EQ(value(control(10)), 1) << "target 3 is control 10";
    EXPECT_EQ(value(control(9)), 0);
}

TEST_F(EuMonitorBasicsTest, SwitchesBothWays)
{
    start();
    struct Case {
        int control;
        int valueIndex;
        const char* command;
        int shownAfter;
    };
    // In every row the control ends on the opposite of the value pressed: pressing mute to 1 sends
    // "setMute 1" and leaves 0. A press is a request, and the unit's notification sets the value
    // later. Releasing a speaker target, as in the last row, selects target 0.
    const Case cases[] = {
        {2, 1, "setMute 1", 0}, {2, 0, "setMute 0", 1},       {3, 1, "setDim 1", 0},
        {5, 1, "setTalkback 1", 0}, {7, 1, "applyListenback", 0},
        {9, 1, "setAvidSelectMainMonitor 1", 0}, {10, 1, "setAvidSelectMainMonitor 3", 0},
        {11, 1, "setAvidSelectMainMonitor 2", 0}, {10, 0, "setAvidSelectMainMonitor 0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " value " + std::to_string(c.valueIndex));
        press(control(c.control), c.valueIndex);
        EXPECT_EQ(sent(), Strings{c.command});
        EXPECT_EQ(value(control(c.control)), c.shownAfter);
    }
    // Listenback is applied by a press; its release selects nothing again.
    press(control(7), 0);
    EXPECT_TRUE(sent().empty());

    publish<MonitoringMuteChangeNotification>(true, client.get());
    publish<MonitoringDimChangeNotification>(true, client.get());
    publish<MonitoringTalkbackChangeNotification>(true, client.get());
    EXPECT_EQ(value(control(2)), 1);
    EXPECT_EQ(value(control(3)), 1);
    EXPECT_EQ(value(control(5)), 1);
    publish<MonitoringSpeakerSetAvidChangeNotification>(2);
    EXPECT_EQ(value(control(11)), 1);
    EXPECT_EQ(value(control(9)), 0);
    // The last press in the table left control 10 at 1, so this 0 shows that a new target clears
    // the other two switches.
    EXPECT_EQ(value(control(10)), 0);
}

TEST_F(EuMonitorBasicsTest, ATelnetUnitHasNoTalkbackOrListenbackControls)
{
    // The second argument makes the client a plain one. Its start leaves the four controls out
    // entirely instead of showing them without effect.
    start(true, true);
    for (int id : {5, 6, 7, 8})
        EXPECT_EQ(control(id), nullptr) << "control " << id;
    press(control(2), 1);
    EXPECT_EQ(turn(control(4), 50), "unanswered") << "the dim level needs the advanced client";
    press(control(9), 1);
    // The single entry also proves that neither the dim turn nor the speaker target press sent
    // anything.
    EXPECT_EQ(sent(), Strings{"setMute 1"});
}

TEST_F(EuMonitorBasicsTest, WithoutAClientNothingIsSent)
{
    // The recording client exists but is never made current, so a command that reached it would be
    // caught by the last check.
    start(false);
    press(control(2), 1);
    press(control(12), 1);
    EXPECT_EQ(turn(control(0), 50), "unanswered");
    EXPECT_TRUE(sent().empty());
}

TEST_F(EuMonitorBasicsTest, ActiveSpeakersFollowTheLayout)
{
    start();
    // 0xF offers channels 0 to 3, and 0x4 is bit 2, the C speaker.
    publishSpeakers(0, 0x4, 0xF);
    EXPECT_EQ(memberNames(speakers()), (Strings{"L", "R", "C", "Lfe"}));
    for (int k = 0; k < 4; ++k) {
        char id[16] = "";
        eucon_standin_persistence_id(member(speakers(), k), id, sizeof id);
        EXPECT_EQ(std::string(id), std::to_string(k));
    }
    struct Case {
        int mode;
        std::uint64_t channels;
        Strings lit;
    };
    // Mode 0 lights the channels in the mask and mode 1 lights the others, so 0x4 gives C alone,
    // then L, R and Lfe. Mode 0 with an empty mask lights everything, as does mode 2 whatever the
    // mask holds.
    const Case cases[] = {
        {0, 0x4, {"L=0", "R=0", "C=1", "Lfe=0"}},
        {1, 0x4, {"L=1", "R=1", "C=0", "Lfe=1"}},
        {0, 0x0, {"L=1", "R=1", "C=1", "Lfe=1"}},
        {2, 0x4, {"L=1", "R=1", "C=1", "Lfe=1"}},
    };
    for (const auto& c : cases) {
        publishSpeakers(c.mode, c.channels, 0xF);
        EXPECT_EQ(members(speakers()), c.lit) << "mode " << c.mode << " channels " << c.channels;
    }
    // Another layout rebuilds the array; channels 31 and 51 lie past 32 bits.
    publishSpeakers(0, 0, (1ull << 31) | (1ull << 51) | 1);
    EXPECT_EQ(memberNames(speakers()), (Strings{"L", "HRs1", "Rrse"}));
    EXPECT_EQ(eucon_standin_member_count(speakers()), 3);
}

TEST_F(EuMonitorBasicsTest, SpeakerPressesReadTheArrayOrTheirOwnSwitch)
{
    client->change([](RecordedState& s) { s.speakerFunction = {0, 0, 0xF}; });
    start();
    LogCapture log;
    // Moves well past the 30000 microseconds within which a press counts as part of the one
    // before.
    advance(1'000'000);
    // A press long after the last reads every switch: L and C are on on the surface.
    for (int k = 0; k < 4; ++k)
        eucon_standin_set_current(member(speakers(), k), k == 0 || k == 2);
    press(member(speakers(), 1), 0);
    // 0x5 is bits 0 and 2, the switches found on. The pressed one, R, was pressed to 0 and adds
    // nothing.
    EXPECT_EQ(sent(), (Strings{"setSpeakerFunctionMode 0", "setSpeakerFunctionChannels 0x5"}));
    EXPECT_EQ(value(member(speakers(), 1)), 1) << "the pressed switch is set";
    EXPECT_TRUE(log.logged("[hardware/eucon] Speakers element selected are 5"));

    // Within 29999 microseconds only the pressed switch's channel changes.
    advance(29'999);
    // L goes off on the surface, but the next press falls inside the burst and must not notice it.
    // The mask grows from 0x5 to 0xd, which is L and C as before plus Lfe, bit 3.
    eucon_standin_set_current(member(speakers(), 0), 0);
    press(member(speakers(), 3), 1);
    EXPECT_EQ(sent(), (Strings{"setSpeakerFunctionMode 0", "setSpeakerFunctionChannels 0xd"}));
    EXPECT_FALSE(log.contains("Intercancel"));

    // 30000 microseconds is a new press again.
    advance(30'000);
    // Now all switches are read again. L is off since the change above, R was set after the first
    // press, and C and Lfe are on: bits 1, 2 and 3 make 0xe.
    press(member(speakers(), 3), 1);
    EXPECT_EQ(sent(), (Strings{"setSpeakerFunctionMode 0", "setSpeakerFunctionChannels 0xe"}));
}

TEST_F(EuMonitorBasicsTest, SpeakerIntercancelIsDetectedOnce)
{
    client->change([](RecordedState& s) { s.speakerFunction = {0, 0, 0xF}; });
    start();
    LogCapture log;
    advance(1'000'000);
    // With all switches off, the press on L gives a mask of exactly 0x1, and the drop to 0x0 that
    // follows can only be its own channel.
    for (int k = 0; k < 4; ++k)
        eucon_standin_set_current(member(speakers(), k), 0);
    press(member(speakers(), 0), 1);
    EXPECT_EQ(sent(), (Strings{"setSpeakerFunctionMode 0", "setSpeakerFunctionChannels 0x1"}));
    // The surface turns the previous switch off by itself within the burst: its channel is dropped.
    advance(1'000);
    // A switch going off 1000 microseconds after a press is taken as the surface's doing and not
    // the user's; this is what marks intercancel mode.
    press(member(speakers(), 0), 0);
    EXPECT_EQ(sent(), (Strings{"setSpeakerFunctionMode 0", "setSpeakerFunctionChannels 0x0"}));
    EXPECT_EQ(log.count("[hardware/eucon] Detected intercancel mode for speakers !"), 1);
    advance(1'000);
    press(member(speakers(), 1), 0);
    EXPECT_EQ(log.count("[hardware/eucon] Detected intercancel mode for speakers !"), 1);
    // In the test before, a switch pressed to 0 ended at 1. Once intercancel is detected the
    // gateway leaves it at 0.
    EXPECT_EQ(value(member(speakers(), 1)), 0) << "the pressed switch is no longer set";

    // Echoes of the unit within 300000 microseconds of a press are held back.
    advance(299'000);
    publishSpeakers(0, 0x8, 0xF);
    EXPECT_EQ(members(speakers()), (Strings{"L=0", "R=0", "C=0", "Lfe=0"}));
    advance(2'000);
    publishSpeakers(0, 0x8, 0xF);
    EXPECT_EQ(members(speakers()), (Strings{"L=0", "R=0", "C=0", "Lfe=1"}));
}

} // namespace
