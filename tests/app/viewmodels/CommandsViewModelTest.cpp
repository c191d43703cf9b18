#include "viewmodels/CommandsViewModel.h"

#include "ProxyFixture.h"

#include <set>

using namespace Sorvane::App;

namespace {

class RecordingWindows final : public IWindowActions {
public:
    void openWindow(AppWindow window) override { calls.push_back("open " + std::string(identifierOf(window))); }
    void closeWindow(AppWindow window) override { calls.push_back("close " + std::string(identifierOf(window))); }
    bool isWindowOpen(AppWindow) const override { return false; }
    std::vector<std::string> calls;
};

class CommandsViewModelTest : public Testing::ProxyFixture {
protected:
    std::vector<std::string> commands() const { return core_.commandTexts(); }

    CommandsViewModel& model()
    {
        if (!model_)
            model_ = std::make_unique<CommandsViewModel>(
                CommandsViewModel::Dependencies{proxy(), *prefs_, flags_, windows_, strings_});
        return *model_;
    }
    void TearDown() override
    {
        model_.reset();
        ProxyFixture::TearDown();
    }

    ViewStateFlags flags_;
    RecordingWindows windows_;
    std::unique_ptr<CommandsViewModel> model_;
};

} // namespace

TEST_F(CommandsViewModelTest, TheEnableRulesFollowTheUnit)
{
    using Inputs = CommandsViewModel::Inputs;
    struct Case {
        const char* name;
        Inputs in;
        // connect, disconnect, remote command, meters, processor control, monitoring, check update, backup
        bool expected[8];
    };
    const Case cases[] = {
        {"no unit", {}, {true, false, false, false, false, false, false, false}},
        {"connecting", {false, false, true}, {false, false, false, false, false, false, false, false}},
        {"connected", {false, true}, {false, true, false, false, false, false, false, false}},
        {"initialised", {false, true, false, true}, {false, true, true, false, false, true, true, true}},
        {"initialised, backing up", {false, true, false, true, true}, {false, true, true, false, false, true, true, false}},
        {"meters feature", {false, true, false, true, false, true}, {false, true, true, true, false, true, true, true}},
        {"web pages without processor control", {false, true, false, true, false, false, true, false},
         {false, true, true, false, false, true, true, true}},
        {"web pages and processor control", {false, true, false, true, false, false, true, true},
         {false, true, true, false, true, true, true, true}},
        {"features without initialisation", {false, true, false, false, false, true, true, true},
         {false, true, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        auto e = CommandsViewModel::enabledFor(c.in);
        bool got[8] = {e.connect, e.disconnect, e.showRemoteCommand, e.showAudioMeters, e.showProcessorControl,
                       e.monitoring, e.checkSoftwareUpdate, e.machineBackup};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << ", rule " << i;
    }
    Inputs in;
    EXPECT_TRUE(CommandsViewModel::enabledFor(in).newWindow);
    in.showingSorvaneWindow = true;
    EXPECT_FALSE(CommandsViewModel::enabledFor(in).newWindow);
    EXPECT_FALSE(CommandsViewModel::enabledFor(in).clearCache);
    in.cacheSize = 1;
    EXPECT_TRUE(CommandsViewModel::enabledFor(in).clearCache);
    EXPECT_FALSE(CommandsViewModel::enabledFor(in).eucon);
    in.isEuConLibraryExist = true;
    EXPECT_TRUE(CommandsViewModel::enabledFor(in).eucon);
}

TEST_F(CommandsViewModelTest, TheItemsFollowTheConnectedUnitAndItsFeatures)
{
    core_.features = std::set<int>{CommandsViewModel::kFeatureWebPages, CommandsViewModel::kFeatureProcessorControl};
    EXPECT_TRUE(model().enabled.get().connect);
    EXPECT_FALSE(model().enabled.get().disconnect);
    auto unit = connectedUnit();
    EXPECT_FALSE(model().enabled.get().connect);
    EXPECT_TRUE(model().enabled.get().disconnect);
    EXPECT_FALSE(model().enabled.get().showRemoteCommand);
    unit->isInitialized.set(true);
    EXPECT_TRUE(model().enabled.get().showRemoteCommand);
    EXPECT_TRUE(model().enabled.get().showProcessorControl);
    EXPECT_FALSE(model().enabled.get().showAudioMeters);
    unit->isMuted.set(true);
    EXPECT_TRUE(model().toggles.get().mute);
    proxy().connectedWith().set(Machine::noMachine());
    EXPECT_TRUE(model().enabled.get().connect);
    EXPECT_FALSE(model().enabled.get().monitoring);
    EXPECT_FALSE(model().toggles.get().mute);
}

TEST_F(CommandsViewModelTest, ConnectItemsSwapTheTwoSheets)
{
    model().connect();
    EXPECT_TRUE(flags_.showingNetworkConnexion.get());
    model().connect();
    EXPECT_FALSE(flags_.showingNetworkConnexion.get()) << "choosing it twice closes the list again";
    model().connectTo();
    EXPECT_TRUE(flags_.showingIpConnexion.get());
    model().connect();
    EXPECT_TRUE(flags_.showingNetworkConnexion.get());
    EXPECT_FALSE(flags_.showingIpConnexion.get()) << "the address sheet gives way to the list";
}

TEST_F(CommandsViewModelTest, MonitoringItemsActOnTheUnitOnlyOnceItIsInitialised)
{
    auto unit = connectedUnit();
    model();
    core_.clear();
    model().toggleMute();
    model().volumeUp();
    EXPECT_TRUE(commands().empty()) << "disabled items do nothing, also through their keys";
    unit->isInitialized.set(true);
    unit->volume.set(-20.3f);
    unit->isDimed.set(true);
    model().toggleMute();
    model().toggleDim();
    model().volumeUp();
    model().volumeDown();
    model().toggleTalk1();
    unit->isTalkback2.set(true);
    model().toggleTalk2();
    EXPECT_EQ(commands(), (std::vector<std::string>{"setMute 1", "setDim 0", "setVolume -20.0", "setVolume -20.5",
                                                       "setTalkback 1", "setTalkback2 0"}));
}

TEST_F(CommandsViewModelTest, WindowTogglesOpenOrCloseByTheirFlag)
{
    core_.features = std::set<int>{CommandsViewModel::kFeatureAudioMeters};
    auto unit = connectedUnit();
    unit->isInitialized.set(true);
    model().toggleRemoteCommand();
    flags_.showingRemoteCommandView.set(true);
    model().toggleRemoteCommand();
    model().toggleAudioMeters();
    model().toggleProcessorControl(); // no feature 13 or 14: disabled
    model().help();
    flags_.showingSorvaneWindow.set(true);
    model().newWindow();
    EXPECT_EQ(windows_.calls,
              (std::vector<std::string>{"open RemoteCommand", "close RemoteCommand", "open Meters", "open Help"}));
    EXPECT_TRUE(model().toggles.get().remoteCommand);
}

TEST_F(CommandsViewModelTest, DevicesItemsReachTheProxy)
{
    auto unit = connectedUnit(9);
    unit->classId = Machine::HlxType::ostra;
    unit->isInitialized.set(true);
    model();
    core_.clear();
    model().checkSoftwareUpdate();
    EXPECT_TRUE(flags_.showingUpdatesAlert.get());
    ASSERT_TRUE(core_.waitForCalls(1));
    model().machineBackup();
    EXPECT_TRUE(flags_.showingMachineBackupView.get());
    ASSERT_TRUE(core_.waitForCalls(2));
    model().disconnect();
    ASSERT_TRUE(core_.waitForCalls(3));
    auto texts = commands();
    EXPECT_EQ(texts[0], "checkUpdates 127.0.0.130 9 0");
    EXPECT_EQ(texts[1], "startBackup 127.0.0.130 9");
    EXPECT_EQ(texts[2], "disconnect");
}

TEST_F(CommandsViewModelTest, CacheAndEuConItems)
{
    model();
    core_.clear();
    model().clearSoftwareUpdateCache();
    EXPECT_EQ(model().clearCacheTitle.get(), "Clear software update cache");
    send(R"({"key":"cacheSize","value":2048,"displayValue":"2 KB"})");
    EXPECT_TRUE(model().enabled.get().clearCache);
    EXPECT_EQ(model().clearCacheTitle.get(), "Clear software update cache 2 KB");
    model().clearSoftwareUpdateCache();

    model().toggleEuCon();
    proxy().isEuConLibraryExist().set(true);
    model().toggleEuCon();
    EXPECT_TRUE(prefs_->enableEuCon.get());
    EXPECT_TRUE(model().toggles.get().eucon);
    model().toggleEuCon();
    EXPECT_FALSE(prefs_->enableEuCon.get());
    ASSERT_TRUE(core_.waitForCalls(3));
    EXPECT_EQ(commands(), (std::vector<std::string>{"clearCache", "startEuCon", "stopEuCon"}));
}
