// The key-command processor: which arrays and switches a client gets, configurations loaded by a press, each
// monitoring switch toggling its function, and the lists following the unit.

#include "EuConFixture.h"
#include "LogCapture.h"

#include "monitoring/MonitoringPresetsChangeNotification.h"

#include <gtest/gtest.h>

namespace {

using namespace SorvaneTest;
using Strings = std::vector<std::string>;

// The arrays belong to the commands processor, not to the monitor, hence the second argument in
// array(). Ids 0 to 2 are presets, profiles and snapshots, and 3 is the monitoring switches.
class ExProcessorCommandTest : public EuConFixture {
protected:
    // Offers every kind of configuration and function, so whatever is absent afterwards is due to
    // the kind of client. The ids differ from the places in the lists: "Music" is second but has
    // id 5, so a press that sent its place would be noticed.
    void giveEverything()
    {
        client->change([](RecordedState& s) {
            s.presets = {{1, "Movie"}, {5, "Music"}};
            s.profiles = {{3, "Cinema"}};
            s.snapshots = {{7, "Late"}};
            s.speakerSets = true;
            s.speakerFunctions = true;
        });
    }
    EuControlRef array(int id) { return control(id, commands()); }
};

TEST_F(ExProcessorCommandTest, ArraysAndSwitchesFollowTheClient)
{
    const Strings basic = {"Bass Management", "Mute", "Dim", "Bypass"};
    const Strings solos = {"Solo Front", "Solo Surround", "Solo Height"};
    const Strings speakerSets = {"Next Speaker Set", "Talkback1", "Talkback2", "AES Insert", "AFL/PFL source"};
    struct Case {
        const char* name;
        bool client;
        bool plain;
        Strings arrays;
        Strings monitoring;
    };
    // The order matters, since the names are compared in sequence: the speaker-set switches stand
    // between the basic ones and the solos. A telnet unit has the solos directly after the basic
    // ones.
    Strings everything = basic;
    everything.insert(everything.end(), speakerSets.begin(), speakerSets.end());
    everything.insert(everything.end(), solos.begin(), solos.end());
    Strings telnet = basic;
    telnet.insert(telnet.end(), solos.begin(), solos.end());
    const Case cases[] = {
        {"no client", false, false, {"Sorvane Presets", "Monitoring"}, basic},
        // A telnet unit: profiles and speaker functions, but no snapshots, talkback, speaker sets, AES or AFL/PFL.
        {"telnet", true, true, {"Sorvane Presets", "Sorvane Profiles", "Monitoring"}, telnet},
        {"persistance", true, false, {"Sorvane Presets", "Sorvane Profiles", "Sorvane Snapshots", "Monitoring"},
         everything},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own surface. The reset here and terminate() at the end of the loop
        // keep controls of one case from being counted in the next.
        eucon_standin_reset();
        giveEverything();
        start(c.client, c.plain);
        Strings arrays;
        // An array the client does not get is null and is skipped, so the collected names show
        // both which arrays exist and their order by id.
        for (int id = 0; id < 4; ++id)
            if (EuControlRef a = array(id)) {
                arrays.push_back(name(a));
                int32_t named = 0;
                EXPECT_TRUE(eucon_standin_int_attribute(a, 56, &named));
                EXPECT_EQ(named, 1);
            }
        EXPECT_EQ(arrays, c.arrays);
        EXPECT_EQ(memberNames(array(3)), c.monitoring);
        EXPECT_EQ(gateway->terminate(), 200);
    }
}

TEST_F(ExProcessorCommandTest, APressLoadsTheConfigurationOfItsSwitch)
{
    giveEverything();
    start();
    EXPECT_EQ(memberNames(array(0)), (Strings{"Movie", "Music"}));
    EXPECT_EQ(memberNames(array(1)), Strings{"Cinema"});
    EXPECT_EQ(memberNames(array(2)), Strings{"Late"});

    LogCapture log;
    press(memberNamed(array(0), "Music"), 1);
    press(memberNamed(array(1), "Cinema"), 1);
    press(memberNamed(array(2), "Late"), 1);
    EXPECT_EQ(sent(), (Strings{"loadPreset 5", "setProfile 3", "loadMonitoringPreset 7"}));
    // The config type equals the id of the array, 0 for presets and 2 for snapshots, and the value
    // is the configuration's id.
    EXPECT_TRUE(log.logged("[hardware/eucon] Loading request for config type 0 value 5"));
    EXPECT_TRUE(log.logged("[hardware/eucon] Loading request for config type 2 value 7"));

    // Without a client a press sends nothing.
    provider.set(nullptr);
    press(memberNamed(array(0), "Movie"), 1);
    // The switches outlive the client, so the press has to look for one each time.
    EXPECT_TRUE(sent().empty());
}

TEST_F(ExProcessorCommandTest, EachMonitoringSwitchTogglesItsFunction)
{
    giveEverything();
    // Three functions start switched on, which makes their commands end in 0 where the other
    // toggles end in 1. That shows the press reads the unit's state and does not simply switch on.
    client->change([](RecordedState& s) {
        s.muted = true;
        s.talkback = true;
        s.surroundSolo = true;
    });
    start();
    const std::pair<const char*, const char*> cases[] = {
        {"Bass Management", "setBassManagement 1"}, {"Mute", "setMute 0"},
        {"Dim", "setDim 1"},                         {"Bypass", "setBypass 1"},
        {"Next Speaker Set", "nextSpeakerSet"},      {"Talkback1", "setTalkback 0"},
        {"Talkback2", "setTalkback2 1"},             {"AES Insert", "setAltInput 1"},
        {"AFL/PFL source", "setAflInput 1"},         {"Solo Front", "setFrontSolo 1"},
        {"Solo Surround", "setSurroundSolo 0"},      {"Solo Height", "setHeightSolo 1"},
    };
    for (const auto& [toggle, command] : cases) {
        // The recording client notes a command without carrying it out. The mute therefore stays
        // on, and the press of "Mute" further down sends "setMute 0" a second time.
        press(memberNamed(array(3), toggle), 1);
        EXPECT_EQ(sent(), Strings{command}) << toggle;
    }

    // The speaker-set switches stay after a change to a telnet unit, and then do nothing.
    provider.set(client, true);
    // The function is checked against the client at the moment of the press, not when the switch
    // was made. "Mute" is pressed next to show that the basic functions still work.
    press(memberNamed(array(3), "Talkback1"), 1);
    press(memberNamed(array(3), "Mute"), 1);
    EXPECT_EQ(sent(), Strings{"setMute 0"});
}

TEST_F(ExProcessorCommandTest, ANewPresetListReplacesTheSwitches)
{
    giveEverything();
    start();
    client->change([](RecordedState& s) { s.presets = {{2, "Other unit"}}; });
    const auto presets = client->state().presets;
    publish<Sorvane::Notification::MonitoringPresetsChangeNotification>(presets, client.get());
    EXPECT_EQ(memberNames(array(0)), Strings{"Other unit"});
    press(memberNamed(array(0), "Other unit"), 1);
    // Id 2 belongs to the new list; after the replacement the switch must not load id 1, which
    // held the first place before.
    EXPECT_EQ(sent(), Strings{"loadPreset 2"});
}

} // namespace
