/*
 * Drives the proxy's commands against a fake core and compares the texts, labels and threads the
 * core recorded with what is expected. Many tests call proxy() and then core_.clear(), so that
 * calls recorded up to then stay out of the expectations. Commands that run on service threads
 * need waitForCalls() before the record is read; those that run on the calling thread can be
 * checked at once.
 */
#include "ProxyFixture.h"

#include <thread>

using namespace Sorvane::App;
using Sorvane::App::Testing::FakeCoreBridge;
using Sorvane::App::Testing::ProxyFixture;

using CommandsTest = ProxyFixture;

TEST_F(CommandsTest, ConnectDisconnectAndEuConReachTheCoreInOrderOnServiceThreads)
{
    proxy();
    core_.clear();
    // While the core holds its calls, everything checked up to release() must have been set by the
    // command itself on the calling thread.
    core_.holdCalls();
    auto unit = Machine::make("127.0.0.144", Machine::ConnexionMode::both);
    unit->name = "Studio";
    proxy().connectMachine(unit);
    EXPECT_EQ(proxy().connectedWith().get().get(), unit.get());
    EXPECT_TRUE(unit->isConnecting.get());
    EXPECT_EQ(unit->message.get(), "SRMessageAttemptingConnection 127.0.0.144");
    EXPECT_EQ(proxy().message().get(), unit->message.get());
    ASSERT_TRUE(unit->socketUUID);
    proxy().disconnectMachine(true);
    EXPECT_TRUE(proxy().connectionCancelBySystem().get());
    EXPECT_TRUE(unit->isBusy.get());
    // The connect message names the address, the disconnect message the unit's name.
    EXPECT_EQ(unit->message.get(), "SRMessageDisconnectingFrom Studio");
    proxy().startEuCon();
    proxy().stopEuCon();
    EXPECT_TRUE(proxy().isEuConLoading().get());
    EXPECT_TRUE(core_.texts().empty()) << "the state is set before any service thread runs";
    core_.release();

    // The record is complete only after the fourth call has arrived, so reading it sooner could
    // miss some.
    ASSERT_TRUE(core_.waitForCalls(4));
    auto calls = core_.calls();
    ASSERT_EQ(calls.size(), 4u);
    // The 3 stands for ConnexionMode::both; a telnet unit is passed as 1 in the auto-connect test
    // below.
    EXPECT_EQ(calls[0].text, "connect 127.0.0.144 3 " + *unit->socketUUID);
    EXPECT_EQ(calls[0].label, "SorvaneServiceThread for 127.0.0.144");
    EXPECT_EQ(calls[1].text, "disconnect");
    EXPECT_EQ(calls[1].label, "SorvaneServiceThread disconnect");
    EXPECT_EQ(calls[2].text, "startEuCon");
    EXPECT_EQ(calls[3].text, "stopEuCon");
    EXPECT_EQ(calls[3].label, "SorvaneThread for EuCon");
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(CommandsTest, EachConnectionGetsANewSocketIdentifier)
{
    auto unit = Machine::make("127.0.0.145", Machine::ConnexionMode::telnet);
    proxy().connectMachine(unit);
    // Copied as a string, because the second connect replaces the identifier inside the same unit.
    std::string first = *unit->socketUUID;
    proxy().connectMachine(unit);
    EXPECT_NE(*unit->socketUUID, first);
}

// With nothing connected the current unit is the noMachine placeholder, and a disconnect must
// neither mark that busy nor reach the core.
TEST_F(CommandsTest, DisconnectWithoutAConnectionDoesNothing)
{
    proxy();
    core_.clear();
    proxy().disconnectMachine(true);
    EXPECT_FALSE(proxy().connectionCancelBySystem().get());
    EXPECT_FALSE(Machine::noMachine()->isBusy.get());
    EXPECT_TRUE(core_.texts().empty());
}

TEST_F(CommandsTest, ScanStartsOnceAndStops)
{
    proxy();
    core_.clear();
    proxy().message().set("old");
    proxy().startScanLocalNetwork();
    EXPECT_TRUE(proxy().scanLocalNetworkIsRunning().get());
    EXPECT_EQ(proxy().message().get(), "");
    EXPECT_EQ(timers_.validTimerCount(), 1u);
    // A start clears the message, so "kept" surviving the second start shows that it returned
    // before doing anything. The timer count staying at 1 and the single "startDiscovery" in the
    // record say the same.
    proxy().message().set("kept");
    proxy().startScanLocalNetwork();
    EXPECT_EQ(proxy().message().get(), "kept");
    EXPECT_EQ(timers_.validTimerCount(), 1u);
    proxy().stopScanLocalNetwork();
    EXPECT_FALSE(proxy().scanLocalNetworkIsRunning().get());
    EXPECT_EQ(timers_.validTimerCount(), 0u);
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"startDiscovery", "stopDiscovery"}));
}

TEST_F(CommandsTest, MonitoringCommandsRunOnTheCallingThread)
{
    proxy();
    core_.clear();
    proxy().setVolume(-20.0f);
    proxy().changeVolume(1.5f);
    proxy().volumeRecall();
    proxy().setMute(true);
    proxy().setDim(false);
    proxy().setBypass(true);
    proxy().loadPreset({3, "P"});
    proxy().setProfil({2, "Q"});
    proxy().setListeningFormat(7);
    proxy().setAudioMeters(true, false);
    proxy().cancelBackup();
    core_.hifiIdent = true;
    EXPECT_TRUE(proxy().isHifiUnit());
    // Ids the core cannot take are refused rather than cut.
    proxy().loadPreset({std::int64_t(1) << 40, "big"});
    // 2^31 is one more than a signed 32-bit integer holds. The preset id above, 2^40, has 32 zero
    // bits at its low end and would turn into preset 0 if cut to that width. Neither call may
    // appear in the list below.
    proxy().setListeningFormat(std::uint64_t(1) << 31);
    EXPECT_EQ(core_.texts(),
              (std::vector<std::string>{"setVolume -20.0", "addVolume 1.5", "recallVolume", "setMute 1", "setDim 0",
                                        "setBypass 1", "loadPreset 3", "loadProfile 2", "setListeningFormat 7",
                                        "setAudioMeters 1 0", "cancelBackup", "hasHifiIdent"}));
    // These calls are made before the command returns, which is why this test reads the record
    // without waiting.
    for (const auto& call : core_.calls())
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.text;
}

TEST_F(CommandsTest, TalkbackDestinationFeaturesNamesAndTheCacheReachTheCore)
{
    proxy();
    core_.clear();
    ISorvaneServiceProxy& service = proxy();
    service.setTalkback(true);
    service.setTalkback2(false);
    service.setMainDestination(2);
    // The screens' forms: ids alone, none meaning nothing to load.
    service.loadPreset(std::optional<std::int64_t>(4));
    service.loadPreset(std::optional<std::int64_t>());
    service.setProfil(std::optional<std::int64_t>(6));
    auto unit = Machine::make("127.0.0.150", Machine::ConnexionMode::telnet);
    unit->classId = Machine::HlxType::kx4;
    // The fake knows feature 11 alone, so the question about 4 is answered no. Both questions are
    // still passed on: in "hasMachineFeature 4 4 1" the first 4 is the feature and the second is
    // the class id of kx4.
    core_.features = std::set<int>{11};
    EXPECT_TRUE(service.hasMachineFeature(11, *unit));
    EXPECT_FALSE(service.hasMachineFeature(4, *unit));
    unit->name = "Old";
    service.setCustomName(unit, "Studio B");
    // The new name is put into the unit as well as sent to the core, so a view of the unit does
    // not wait for an answer.
    EXPECT_EQ(unit->name, "Studio B");
    service.clearSoftwareUpdateCache();
    service.shutdown();
    EXPECT_EQ(core_.texts(),
              (std::vector<std::string>{"setTalkback 1", "setTalkback2 0", "setMainDestination 2", "loadPreset 4",
                                        "loadProfile 6", "hasMachineFeature 11 4 1", "hasMachineFeature 4 4 1",
                                        "setCustomName 127.0.0.150 Studio B", "clearCache", "shutdown"}));
}

// Update commands need both the ostra class and an srpid, and each of the first two units lacks
// one of them. A backup needs the srpid alone: the drevan12 unit with 11 gets one, the ostra unit
// without a number does not.
TEST_F(CommandsTest, SoftwareUpdatesOnlyForOstraUnitsWithASrpid)
{
    proxy();
    core_.clear();
    auto other = Machine::make("127.0.0.146", Machine::ConnexionMode::webSocket);
    other->classId = Machine::HlxType::drevan12;
    other->srpid = 11;
    auto noSrpid = Machine::make("127.0.0.147", Machine::ConnexionMode::webSocket);
    noSrpid->classId = Machine::HlxType::ostra;
    for (const auto& machine : {other, noSrpid}) {
        proxy().checkUpdate(machine);
        proxy().startSoftwareUpdate(machine);
        proxy().cancelUpdates(machine);
    }
    // Refused for want of an srpid; no wait is possible for a call that should not come, so the
    // count of 4 at the end covers it.
    proxy().backup(noSrpid);
    auto ostra = Machine::make("127.0.0.148", Machine::ConnexionMode::webSocket);
    ostra->classId = Machine::HlxType::ostra;
    ostra->srpid = 12;
    ostra->systemType = "dev";
    ostra->isSoftwareUpdateUpToDate.set(false);
    proxy().checkUpdate(ostra);
    // Each command runs on a service thread of its own; waiting after each one fixes the order of
    // the record that is checked by index below.
    ASSERT_TRUE(core_.waitForCalls(1));
    proxy().startSoftwareUpdate(ostra);
    ASSERT_TRUE(core_.waitForCalls(2));
    proxy().cancelUpdates(ostra);
    ASSERT_TRUE(core_.waitForCalls(3));
    proxy().backup(other);
    ASSERT_TRUE(core_.waitForCalls(4));
    auto calls = core_.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, "checkUpdates 127.0.0.148 12 1");
    EXPECT_EQ(calls[0].label, "SorvaneServiceThread for check update 12");
    EXPECT_EQ(calls[1].text, "startUpdate 127.0.0.148 12 1 0 1");
    EXPECT_EQ(calls[1].label, "SorvaneServiceThread for updates 12");
    EXPECT_EQ(calls[2].text, "cancelUpdates 12");
    EXPECT_EQ(calls[2].label, "SorvaneServiceThread for cancel updates 12");
    EXPECT_EQ(calls[3].text, "startBackup 127.0.0.146 11");
    EXPECT_EQ(calls[3].label, "SorvaneServiceThread for backup 11");
}

// All four commands must drop the number silently. Since a call that never comes cannot be waited
// for, the proxy is destroyed before the record is read; a call still under way would otherwise be
// missed and the test would pass wrongly.
TEST_F(CommandsTest, AUnitNumberTheCoreCannotTakeStartsNoUpdateOrBackup)
{
    proxy();
    core_.clear();
    // Cut to the core's width it would name unit 12.
    auto big = Machine::make("127.0.0.149", Machine::ConnexionMode::webSocket);
    big->classId = Machine::HlxType::ostra;
    big->srpid = (std::int64_t(1) << 32) + 12;
    proxy().checkUpdate(big);
    proxy().startSoftwareUpdate(big);
    proxy().cancelUpdates(big);
    proxy().backup(big);
    proxy_.reset(); // its service threads have ended
    EXPECT_EQ(core_.texts(), std::vector<std::string>{});
}

// Three attempts: with neither the setting nor a unit, with a unit but the setting still off, and
// with both. Only the last may connect.
TEST_F(CommandsTest, AutoConnectNeedsTheSettingAndALastUnit)
{
    proxy();
    core_.clear();
    proxy().connectToLastMachine();
    auto last = Machine::make("127.0.0.149", Machine::ConnexionMode::telnet);
    prefs_->lastMachine.set(last);
    proxy().connectToLastMachine();
    // Compared after two attempts, so it covers the missing unit and the missing setting together.
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);
    prefs_->autoConnect.set(true);
    proxy().connectToLastMachine();
    EXPECT_EQ(proxy().connectedWith().get().get(), last.get());
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"connect 127.0.0.149 1 " + *last->socketUUID}));
}
