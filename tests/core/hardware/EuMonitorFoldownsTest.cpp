// The "Folddowns" array: one switch per selectable downmix and the DRC switch last, lit by the unit, selecting on
// a press.

#include "EuConFixture.h"
#include "LogCapture.h"

#include "monitoring/MonitoringChangeNotifications.h"

#include <gtest/gtest.h>

namespace {

using namespace SorvaneTest;
using namespace Sorvane::Notification;
using Strings = std::vector<std::string>;

// Ids count up from 10 over all entries, including those that cannot be selected: in A, B, C the
// last has id 12 even if B is not offered. `current` is a place in the whole list, with -1 for
// none.
DownmixList list(std::initializer_list<std::pair<const char*, bool>> entries, int current = -1)
{
    DownmixList downmixes;
    int id = 10;
    for (const auto& [name, selectable] : entries)
        downmixes.entries.push_back({id++, name, std::string("UID('") + name + "')", selectable});
    downmixes.current = current;
    return downmixes;
}

class EuMonitorFoldownsTest : public EuConFixture {
protected:
    // Updates the recorded state as well as announcing the list, so that a later press, which
    // looks the downmix up in the unit's state, finds the same entries as the surface shows.
    void publishList(const DownmixList& downmixes)
    {
        client->change([&](RecordedState& s) { s.downmixes = downmixes; });
        publish<MonitoringDownmixAvailableChangeNotification>(downmixes, client.get());
    }
    // Announces which downmix is active and leaves the recorded list alone, so the switches light
    // or go dark without a change to what a press would find.
    void publishCurrent(const DownmixList& downmixes)
    {
        publish<MonitoringDownmixCurrentChangeNotification>(downmixes, client.get());
    }
    EuControlRef folddowns() { return control(24); }
};

TEST_F(EuMonitorFoldownsTest, SelectableDownmixesAndDRC)
{
    start();
    const DownmixList three = list({{"A", true}, {"B", false}, {"C", true}});
    publishList(three);
    EXPECT_EQ(memberNames(folddowns()), (Strings{"A", "C", "DRC\nsimulation"}));
    char id[64] = "";
    eucon_standin_persistence_id(member(folddowns(), 1), id, sizeof id);
    // Switch 1 belongs to "C", the third entry of the list, because "B" cannot be selected and
    // takes no switch.
    EXPECT_STREQ(id, "UID('C')");
    eucon_standin_persistence_id(member(folddowns(), 2), id, sizeof id);
    EXPECT_STREQ(id, "DRC");

    publishCurrent(list({{"A", true}, {"B", false}, {"C", true}}, 2));
    // Place 2 in the list has to be mapped to switch 1, as the skipped "B" still counts in the
    // list. Using 2 directly would light the DRC switch.
    EXPECT_EQ(members(folddowns()), (Strings{"A=0", "C=1", "DRC\nsimulation=0"}));
    publishCurrent(list({{"A", true}, {"B", false}, {"C", true}}, -1));
    EXPECT_EQ(members(folddowns()), (Strings{"A=0", "C=0", "DRC\nsimulation=0"}));
    publish<MonitoringDRCEnableChangeNotification>(true, client.get());
    EXPECT_EQ(members(folddowns()), (Strings{"A=0", "C=0", "DRC\nsimulation=1"}));
}

TEST_F(EuMonitorFoldownsTest, AtMostSevenDownmixes)
{
    start();
    const DownmixList nine = list({{"1", true}, {"2", true}, {"3", true}, {"4", true}, {"5", true}, {"6", true},
                                   {"7", true}, {"8", true}, {"9", true}});
    publishList(nine);
    // The array holds eight switches. Downmixes beyond the seventh are left out so that DRC keeps
    // the last one.
    EXPECT_EQ(memberNames(folddowns()), (Strings{"1", "2", "3", "4", "5", "6", "7", "DRC\nsimulation"}));
    publishList(nine);
    // The second, equal list has to replace the first: adding to it would exceed eight.
    EXPECT_EQ(eucon_standin_member_count(folddowns()), 8) << "a rebuild after a full array";
}

TEST_F(EuMonitorFoldownsTest, AnEmptyListLeavesTheDRCSwitchAlone)
{
    start();
    publishList(list({}));
    EXPECT_EQ(memberNames(folddowns()), Strings{"DRC\nsimulation"});
    // Place 0 is current, but the array has no downmix switch, and its switch 0 is DRC. That one
    // must stay dark until the unit reports DRC itself.
    publishCurrent(list({{"A", true}}, 0));
    EXPECT_EQ(members(folddowns()), Strings{"DRC\nsimulation=0"});
    publish<MonitoringDRCEnableChangeNotification>(true, client.get());
    EXPECT_EQ(members(folddowns()), Strings{"DRC\nsimulation=1"});
}

TEST_F(EuMonitorFoldownsTest, PressesSelectADownmixOrDRC)
{
    client->change([](RecordedState& s) { s.downmixes = list({{"A", true}, {"B", false}, {"C", true}}); });
    start();
    LogCapture log;
    press(memberNamed(folddowns(), "C"), 1);
    // The command carries the uid, while the log line below carries the id, 12 for the third
    // entry.
    EXPECT_EQ(sent(), Strings{"setDownmix UID('C')"});
    EXPECT_TRUE(log.logged("[hardware/eucon] Folddown change to 12"));
    EXPECT_EQ(value(memberNamed(folddowns(), "C")), 0) << "the press sets the switch from its value";

    // A press with 0 clears the selection whichever switch it comes from; the uid of "A" is not
    // sent.
    press(memberNamed(folddowns(), "A"), 0);
    EXPECT_EQ(sent(), Strings{"setDownmix UID('00000000-0000-0000-0000-000000000000')"});
    EXPECT_TRUE(log.logged("[hardware/eucon] Folddown change to <none>"));

    press(memberNamed(folddowns(), "DRC\nsimulation"), 1);
    press(memberNamed(folddowns(), "DRC\nsimulation"), 0);
    EXPECT_EQ(sent(), (Strings{"setDRC 1", "setDRC 0"}));
    EXPECT_TRUE(log.logged("[hardware/eucon] DRC change to  ON"));
    EXPECT_TRUE(log.logged("[hardware/eucon] DRC change to OFF"));
}

TEST_F(EuMonitorFoldownsTest, AListThatChangedUnderThePressSendsNothing)
{
    client->change([](RecordedState& s) { s.downmixes = list({{"A", true}, {"C", true}}); });
    start();
    // The unit now offers fewer downmixes than the surface shows: the second switch pairs with none.
    client->change([](RecordedState& s) { s.downmixes = list({{"A", true}}); });
    // No notification came before this press, so the surface still has two switches. The press
    // pairs switch 1 with the unit's second selectable downmix and, finding none, must not fall
    // back on another.
    press(memberNamed(folddowns(), "C"), 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(value(memberNamed(folddowns(), "C")), 0);
}

TEST_F(EuMonitorFoldownsTest, ATelnetUnitGetsTheArrayToo)
{
    client->change([](RecordedState& s) { s.downmixes = list({{"Stereo", true}}); });
    start(true, true);
    // Unlike the monitor's source arrays, which stay empty for a telnet unit, this one is filled
    // and its presses are sent.
    EXPECT_EQ(memberNames(folddowns()), (Strings{"Stereo", "DRC\nsimulation"}));
    press(memberNamed(folddowns(), "Stereo"), 1);
    EXPECT_EQ(sent(), Strings{"setDownmix UID('Stereo')"});
}

} // namespace
