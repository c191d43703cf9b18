// The monitor's entities: source arrays built from the unit's sources and cue outputs, buses that come and go with
// their destination, bus knobs both ways, and the Control Room's intercancel detection.

#include "EuConFixture.h"
#include "LogCapture.h"

#include "monitoring/MonitoringChangeNotifications.h"

#include <gtest/gtest.h>

namespace {

using namespace SorvaneTest;
using namespace Sorvane::Notification;
using Strings = std::vector<std::string>;

// Builds a source as the unit would list it. The uid is derived from the name, so an id read back
// from a switch tells which source it stands for: "Mac" gives "src-Mac". A mixbus of -1, the
// default, marks a source that returns no mixbus.
MonitoringEntity source(int position, const char* name, int mixbus = -1)
{
    MonitoringEntity entity;
    entity.position = position;
    entity.name = name;
    entity.uid = std::string("src-") + name;
    entity.mixbusPeer = mixbus;
    return entity;
}

// The first argument is the id of the destination, not the bus number. The bus number is the place
// in cueOutputs, so cue(7, "Drummer") in second place is bus 1 with destination 7. The commands
// sent to the unit use one or the other, which is why the ids here differ from the places.
MonitoringOutput cue(int destination, const char* name, std::vector<int> routes = {})
{
    MonitoringOutput output;
    output.position = destination;
    output.name = name;
    output.uid = std::string("dst-") + name;
    output.routedSources = std::move(routes);
    return output;
}

// Buses 0 to 3 stand for the four cue outputs by place, and bus 3 is the headphones. Their
// controls interleave: bus 0 has knob 15 and array 16, bus 3 has knob 21 and array 22. Around them
// sit the control room's source array at 13, the source select mode at 14 and the phone mute at
// 23.
class EuMonitorEntitiesTest : public EuConFixture {
protected:
    void SetUp() override
    {
        EuConFixture::SetUp();
        // This state is in place before start(), which each test calls itself, so a test can still
        // alter what the arrays and knobs are first built from.
        client->change([](RecordedState& s) {
            s.monitoringBased = true;
            s.sources = {source(0, "Mac"), source(1, "Mix B", 7), source(2, "Tape")};
            s.cueOutputs = {cue(5, "Artist"), cue(7, "Drummer"), cue(9, "Booth"), cue(11, "Phones cue")};
            s.cueLevels = {-10.0f, -20.0f, -30.0f, -40.0f};
        });
    }
    EuControlRef controlRoom() { return control(13); }
    EuControlRef busArray(int bus) { return control(16 + 2 * bus); }
    EuControlRef busKnob(int bus) { return control(15 + 2 * bus); }
    // Announces the cue outputs as they stand in the recorded state, so change() has to come
    // first. change() without this call leaves the surface showing the old buses, and BusKnobTurns
    // depends on that.
    void publishCues()
    {
        const auto cues = client->state().cueOutputs;
        publish<MonitoringOutputAvidChangeNotification>(cues, client.get());
    }
};

TEST_F(EuMonitorEntitiesTest, SourceArraysFromTheSourcesAndCueOutputs)
{
    client->change([](RecordedState& s) {
        s.listenback = true;
        s.listenbackInput = 2;
        s.listenback2 = true;
        s.listenback2Input = 1;
    });
    start();
    // Listenback joins the control room and Listenback2 the headphones, while buses 0 to 2 get the
    // two talkback entries. The special names are spaced differently from one another, and the
    // comparisons need those spaces as written.
    EXPECT_EQ(memberNames(controlRoom()), (Strings{"Mac", "Mix B", "Tape", " - Listenback - "}));
    // "Mix B" returns the mixbus of cue output 2 (destination 7): never offered on bus 1 that feeds it.
    EXPECT_EQ(memberNames(busArray(0)), (Strings{"Mac", "Mix B", "Tape", "- Talkback -", "- Talkback2 -"}));
    EXPECT_EQ(memberNames(busArray(1)), (Strings{"Mac", "Tape", "- Talkback -", "- Talkback2 -"}));
    EXPECT_EQ(memberNames(busArray(2)), (Strings{"Mac", "Mix B", "Tape", "- Talkback -", "- Talkback2 -"}));
    EXPECT_EQ(memberNames(busArray(3)), (Strings{"Mac", "Mix B", "Tape", "- Listenback2 - "}));
    char id[64] = "";
    // A special entry has a fixed persistence id, whereas a source brings its own uid, as "Mac"
    // does below.
    eucon_standin_persistence_id(memberNamed(controlRoom(), " - Listenback - "), id, sizeof id);
    EXPECT_STREQ(id, "2b337700-bd46-4f33-9803-755dbffe42ee");
    eucon_standin_persistence_id(memberNamed(controlRoom(), "Mac"), id, sizeof id);
    EXPECT_STREQ(id, "src-Mac");
    EXPECT_EQ(name(busKnob(0)), "Artist") << "a bus knob takes its cue output's name";
    EXPECT_EQ(name(busKnob(3)), "Phones cue") << "cue output 4 lends its name to the headphones";
    // A knob shows its position and then the level text. The position is the level in dB plus 88,
    // so -10 dB stands at 78 and 0 dB at 88.
    EXPECT_EQ(shown(busKnob(0)), "78 -10.0 dB");
    // The cue level of bus 3 is -40 dB and would stand at 48, so the 58 proves that the level
    // comes from elsewhere.
    EXPECT_EQ(shown(busKnob(3)), "58 -30.0 dB") << "the headphones knob shows the phone level";
}

TEST_F(EuMonitorEntitiesTest, WithoutSourcesOnlyTheSpecialEntries)
{
    client->change([](RecordedState& s) {
        s.sources.clear();
        s.listenback = true;
        s.listenbackInput = -1;
    });
    start();
    EXPECT_EQ(memberNames(controlRoom()), Strings{" - Listenback - "});
    for (int bus = 0; bus < 3; ++bus)
        EXPECT_EQ(memberNames(busArray(bus)), (Strings{"- Talkback -", "- Talkback2 -"})) << "bus " << bus;
    // Listenback2 is not switched on here, and the headphones get no talkback entries, so nothing
    // is left to put in their array.
    EXPECT_TRUE(memberNames(busArray(3)).empty());

    // A listenback without input names no source: its press selects nothing.
    advance(1'000'000);
    press(memberNamed(controlRoom(), " - Listenback - "), 1);
    EXPECT_TRUE(sent().empty());
}

// The second argument of start() asks for a telnet unit. The control room's array then exists but
// stays empty, and a press of the phone mute or a turn of a bus knob reaches no unit.
TEST_F(EuMonitorEntitiesTest, ATelnetUnitGetsOnlyTheFixedControls)
{
    start(true, true);
    EXPECT_NE(controlRoom(), nullptr);
    EXPECT_EQ(control(21), nullptr) << "no headphones knob";
    EXPECT_EQ(eucon_standin_member_count(controlRoom()), 0);
    press(control(23), 1);
    EXPECT_EQ(turn(busKnob(0), 50), "unanswered");
    EXPECT_TRUE(sent().empty());
}

TEST_F(EuMonitorEntitiesTest, BusesFollowTheirDestination)
{
    start();
    // An entry without a destination keeps its place in the list, so bus 3 does not move up to
    // become bus 2.
    client->change([](RecordedState& s) { s.cueOutputs[2] = RecordedState::cueWithout(); });
    publishCues();
    EXPECT_EQ(busKnob(2), nullptr) << "MonC Level left the processor";
    EXPECT_EQ(busArray(2), nullptr);
    EXPECT_NE(busKnob(1), nullptr);

    client->change([](RecordedState& s) { s.cueOutputs[2] = cue(9, "Booth 2"); });
    publishCues();
    ASSERT_NE(busKnob(2), nullptr);
    EXPECT_EQ(name(busKnob(2)), "Booth 2");
    EXPECT_EQ(name(busArray(2)), "Booth 2");
    // The bus returns as a new knob at position 0 with an empty text: the cue list carries no
    // level, and none has been announced since.
    EXPECT_EQ(shown(busKnob(2)), "0 ");

    // A list that does not hold four cue outputs changes nothing.
    const std::vector<MonitoringOutput> three(3, RecordedState::cueWithout());
    // None of the three entries has a destination. Had the list been applied, bus 2 would have
    // vanished again, so its knob still being there shows that the whole list was ignored.
    publish<MonitoringOutputAvidChangeNotification>(three, client.get());
    EXPECT_NE(busKnob(2), nullptr);
}

TEST_F(EuMonitorEntitiesTest, RoutesAndTalkbackTargetsLightTheBusSwitches)
{
    start();
    client->change([](RecordedState& s) {
        // Routes are source positions, so {0, 2} lights "Mac" and "Tape". The destination stays 5,
        // which keeps bus 0 in place while its switches change.
        s.cueOutputs[0] = cue(5, "Artist", {0, 2});
        s.cueOutputs[0].isTalkback2Target = true;
    });
    publishCues();
    EXPECT_EQ(members(busArray(0)), (Strings{"Mac=1", "Mix B=0", "Tape=1", "- Talkback -=0", "- Talkback2 -=1"}));
}

TEST_F(EuMonitorEntitiesTest, UnitStateOnTheSwitches)
{
    client->change([](RecordedState& s) {
        s.listenback2 = true;
        s.listenback2Input = 2;
    });
    start();
    // A selection names sources by position; an output (the unit selected a speaker set's source) lights none.
    const std::vector<MonitoringEntity> selection = {source(2, "Tape")};
    publish<MonitoringSelectedMainSourceChangeNotification>(selection, client.get());
    EXPECT_EQ(members(controlRoom()), (Strings{"Mac=0", "Mix B=0", "Tape=1"}));
    MonitoringEntity output = source(0, "An output");
    const std::vector<MonitoringEntity> outputSelection = {output};
    publish<MonitoringSelectedMainSourceChangeNotification>(outputSelection, client.get());
    EXPECT_EQ(members(controlRoom()), (Strings{"Mac=0", "Mix B=0", "Tape=0"}));

    publish<MonitoringSelectedPhoneSourceChangeNotification>(2, client.get());
    // Source 2 is both the phone's selection and the input of Listenback2, so two switches light
    // for one position.
    EXPECT_EQ(members(busArray(3)), (Strings{"Mac=0", "Mix B=0", "Tape=1", "- Listenback2 - =1"}));

    publish<MonitoringMainSourceSelectModeChangeNotification>(true, client.get());
    EXPECT_EQ(value(control(14)), 1);
    publish<MonitoringMainSourceSelectModeChangeNotification>(false, client.get());
    EXPECT_EQ(value(control(14)), 0);
    publish<MonitoringPhoneMuteChangeNotification>(true, client.get());
    EXPECT_EQ(value(control(23)), 1);

    const std::string low = "-20.0 dB", high = "15.0 dB", off = "-100.0 dB";
    publish<MonitoringPhoneVolumeChangeNotification>(-20.0f, low, client.get());
    EXPECT_EQ(shown(busKnob(3)), "68 -20.0 dB");
    // Positions stop at the ends of the knob while the text stays as the unit sent it: 15 dB would
    // be 103 and shows 100, and -100 dB would be -12 and shows 0.
    publish<MonitoringPhoneVolumeChangeNotification>(15.0f, high, client.get());
    EXPECT_EQ(shown(busKnob(3)), "100 15.0 dB");
    publish<MonitoringPhoneVolumeChangeNotification>(-100.0f, off, client.get());
    EXPECT_EQ(shown(busKnob(3)), "0 -100.0 dB");
    publish<MonitoringOutputAvidGainChangeNotification>(3, -20.0f, low, client.get());
    EXPECT_EQ(shown(busKnob(3)), "0 -100.0 dB") << "the headphones knob follows the phone level only";
    // Nothing is checked after this one: the test passes if a gain change for bus -1 gets through
    // without a crash.
    publish<MonitoringOutputAvidGainChangeNotification>(-1, -20.0f, low, client.get());
}

TEST_F(EuMonitorEntitiesTest, BusKnobTurns)
{
    start();
    LogCapture log;
    struct Case {
        int bus;
        int position;
        const char* answer;
        Strings sent;
    };
    // The answer is the text for the surface and `sent` the command for the unit. They part at the
    // bottom: position 0 is 0 - 88 = -88 dB, sent as a number but shown as "OFF". Position 100
    // gives 12 dB, the top of the range. Bus 3 sends a phone level in place of a destination
    // level.
    const Case cases[] = {
        {0, 0, "OFF", {"setDestinationLevel 0 -88.0"}},
        {0, 100, "12.0 dB", {"setDestinationLevel 0 12.0"}},
        {1, 80, "-8.0 dB", {"setDestinationLevel 1 -8.0"}},
        {3, 68, "-20.0 dB", {"setPhoneLevel -20.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bus " + std::to_string(c.bus) + " at " + std::to_string(c.position));
        EXPECT_EQ(turn(busKnob(c.bus), c.position), c.answer);
        // sent() hands over the recorded calls and empties the record, so each case compares just
        // its own command.
        EXPECT_EQ(sent(), c.sent);
    }
    // The log names the destination, 7, while the command for the same turn carries the bus
    // number, 1.
    EXPECT_TRUE(log.logged("[hardware/eucon] Mon Bus #1 entityID 7 set output gain -8.000000"));

    // Bus 2 lost its destination after its knob was shown: nothing is sent and the surface reads "N/A". The
    // headphones knob still sets the phone level without a cue output 4.
    EuControlRef monC = busKnob(2);
    // No notification follows this change, so the knob stays on the surface while the unit already
    // lacks the destination. The turn has to look at the unit's present state to notice.
    client->change([](RecordedState& s) {
        s.cueOutputs[2] = RecordedState::cueWithout();
        s.cueOutputs[3] = RecordedState::cueWithout();
    });
    EXPECT_EQ(turn(monC, 50), "N/A");
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(log.logged("[hardware/eucon] Mon Bus #2 entityID -1 is not defined : aborting gain set"));
    EXPECT_EQ(turn(busKnob(3), 88), "0.0 dB");
    EXPECT_EQ(sent(), Strings{"setPhoneLevel 0.0"});
}

TEST_F(EuMonitorEntitiesTest, GainEchoesAreHeldBackAfterATurn)
{
    start();
    const std::string text = "-30.0 dB";
    // Times are in microseconds. The echo 50000 after the turn is dropped and the one at 150000 is
    // taken, so the hold ends somewhere between. Without it, a late echo would pull the knob back
    // under the user's hand.
    turn(busKnob(1), 50);
    advance(50'000);
    publish<MonitoringOutputAvidGainChangeNotification>(1, -30.0f, text, client.get());
    EXPECT_NE(shown(busKnob(1)), "58 -30.0 dB");
    advance(100'000);
    publish<MonitoringOutputAvidGainChangeNotification>(1, -30.0f, text, client.get());
    EXPECT_EQ(shown(busKnob(1)), "58 -30.0 dB");
}

TEST_F(EuMonitorEntitiesTest, BusSourcePresses)
{
    start();
    press(memberNamed(busArray(1), "- Talkback -"), 1);
    press(memberNamed(busArray(1), "- Talkback2 -"), 0);
    press(memberNamed(busArray(0), "Tape"), 1);
    press(memberNamed(busArray(3), "Mix B"), 1);
    press(control(14), 1);
    press(control(23), 0);
    // Talkback targets are addressed by destination, 7 for bus 1, but cue routes by bus number and
    // source position: "0 2 1" is bus 0, "Tape", on. The headphones take one source at a time, so
    // their command has no on or off.
    EXPECT_EQ(sent(), (Strings{"setTalkbackTarget 7 1", "setTalkback2Target 7 0", "setCueOutputSource 0 2 1",
                               "setPhoneSource 1", "setSourceSelectMode 1", "setPhoneMute 0"}));
    // The switch does not take over the pressed value: a press with 1 leaves 0, and the press with
    // 0 below leaves 1.
    EXPECT_EQ(value(control(14)), 0);
    EXPECT_EQ(value(control(23)), 1);
}

TEST_F(EuMonitorEntitiesTest, ControlRoomPressesAndIntercancel)
{
    start();
    LogCapture log;
    // Presses apart select their source and leave the mode alone.
    advance(1'000'000);
    // The gap to the next press is 30000 microseconds, the first value that no longer counts as
    // together. The case after this one uses 29999, so the two pin the limit from both sides.
    press(memberNamed(controlRoom(), "Mac"), 1);
    advance(30'000);
    press(memberNamed(controlRoom(), "Tape"), 1);
    EXPECT_EQ(sent(), (Strings{"setMainSource 0", "setMainSource 2"}));
    EXPECT_EQ(value(memberNamed(controlRoom(), "Tape")), 0) << "the press sets the switch";

    // Two presses within 29999 microseconds, both on: the surface sums, so does the unit, no warning.
    advance(1'000'000);
    press(memberNamed(controlRoom(), "Mac"), 1);
    advance(29'999);
    press(memberNamed(controlRoom(), "Mix B"), 1);
    // The summing mode goes out between the two sources. It has to precede the second one, or that
    // source would replace the first instead of joining it.
    EXPECT_EQ(sent(), (Strings{"setMainSource 0", "setSourceSelectMode 1", "setMainSource 1"}));
    EXPECT_FALSE(log.contains("Intercancel"));

    // The second one off: the surface cancels the first by itself (intercancel): warned once, back to toggle.
    advance(1'000'000);
    press(memberNamed(controlRoom(), "Mac"), 1);
    advance(1'000);
    press(memberNamed(controlRoom(), "Mac"), 0);
    // The second press first turns summing on, as for any close pair. Its value of 0 then gives
    // the intercancel away, so the mode goes back to 0 before the source is sent.
    EXPECT_EQ(sent(), (Strings{"setMainSource 0", "setSourceSelectMode 1", "setSourceSelectMode 0",
                               "setMainSource 0"}));
    EXPECT_EQ(log.count("[hardware/eucon] Detected intercancel mode for sources !"), 1);
    advance(1'000);
    press(memberNamed(controlRoom(), "Tape"), 0);
    EXPECT_EQ(log.count("[hardware/eucon] Detected intercancel mode for sources !"), 1);
    // Before the detection a press with 0 would have left the switch at 1, so the 0 shows that the
    // handling has changed.
    EXPECT_EQ(value(memberNamed(controlRoom(), "Tape")), 0) << "presses no longer set the switch";
    // Empties the record of calls.
    sent();

    // Selection echoes within 300000 microseconds of a press are held back from then on.
    const std::vector<MonitoringEntity> selection = {source(1, "Mix B")};
    // Counted from the press of "Tape": 299000 is still inside the hold, and the further 2000 make
    // 301000, just past it.
    advance(299'000);
    publish<MonitoringSelectedMainSourceChangeNotification>(selection, client.get());
    EXPECT_EQ(value(memberNamed(controlRoom(), "Mix B")), 0);
    advance(2'000);
    publish<MonitoringSelectedMainSourceChangeNotification>(selection, client.get());
    EXPECT_EQ(value(memberNamed(controlRoom(), "Mix B")), 1);
}

TEST_F(EuMonitorEntitiesTest, ANewSourceListRebuildsTheArrays)
{
    start();
    client->change([](RecordedState& s) { s.sources = {source(0, "Only")}; });
    const auto sources = client->state().sources;
    // One notification renews both the control room's array and those of the buses.
    publish<MonitoringSetupSourcesChangeNotification>(sources, client.get());
    EXPECT_EQ(memberNames(controlRoom()), Strings{"Only"});
    EXPECT_EQ(memberNames(busArray(3)), Strings{"Only"});
    // Without an advanced client a rebuild only empties them.
    provider.set(client, true);
    const std::vector<MonitoringOutput> outputs;
    // The client was just set as a telnet unit by the second argument of set(). The notification
    // serves to trigger the rebuild, which finds no advanced client to ask for sources.
    publish<MonitoringSetupOutputsChangeNotification>(outputs, client.get());
    EXPECT_EQ(eucon_standin_member_count(controlRoom()), 0);
}

} // namespace
