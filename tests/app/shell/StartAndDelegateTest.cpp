#include "ShellFixture.h"

#include "screens/IpConnectionView.h"
#include "screens/ProgressBarView.h"
#include "screens/SelfUpdateView.h"

#include <gtest/gtest.h>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

using StartTest = Testing::ShellFixture;

std::string socketMessage(const std::string& uuid, int status, int mode)
{
    return R"({"key":"socket","socketUUID":")" + uuid + R"(","error":"","status":)" + std::to_string(status) +
           R"(,"ip":"x","connectMode":)" + std::to_string(mode) + "}";
}

} // namespace

TEST_F(StartTest, WithAutoConnectOffTheUnitListOpensAndNothingConnects)
{
    auto& main = launch();
    EXPECT_TRUE(app().flags().showingNetworkConnexion.get());
    auto* sheet = main.unitListSheet().sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return sheet->window().get_mapped() && sheet->view().get_width() > 0; }));
    EXPECT_EQ(sheet->view().get_width(), 600);
    EXPECT_EQ(sheet->view().get_height(), 420);
    EXPECT_TRUE(sheet->window().get_modal());
    EXPECT_TRUE(commands().empty() || commands().back().rfind("connect ", 0) != 0);
    for (const auto& text : commands())
        EXPECT_NE(text.rfind("connect ", 0), 0u) << text;
    Rendering(sheet->window()).save("sheet-unit-list");
    // Dismissing the sheet clears its flag.
    sheet->dismiss();
    EXPECT_FALSE(app().flags().showingNetworkConnexion.get());
    EXPECT_EQ(main.unitListSheet().sheet(), nullptr);
}

TEST_F(StartTest, AutoConnectWithoutALastUnitOpensNothingAndWithOneConnectsToIt)
{
    prefs_->autoConnect.set(true);
    launch();
    EXPECT_FALSE(app().flags().showingNetworkConnexion.get());
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);
    app_.reset();
    Sorvane::Testing::pump();

    auto last = Machine::make("127.0.0.180", Machine::ConnexionMode::telnet);
    prefs_->lastMachine.set(last);
    core_.clear();
    launch();
    EXPECT_FALSE(app().flags().showingNetworkConnexion.get());
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(commands().front(), "connect 127.0.0.180 1 " + *last->socketUUID);
}

TEST_F(StartTest, WhenTheUnitIsNoLongerConnectedItsWindowsCloseAndMainAndHelpStay)
{
    prefs_->autoConnect.set(true);
    auto unit = connectedUnit();
    unit->isInitialized.set(true);
    launch();
    for (auto window : {AppWindow::usbRemote, AppWindow::meters, AppWindow::remoteCommand, AppWindow::vnc, AppWindow::help})
        open(window);
    unit->isConnected.set(false);
    Sorvane::Testing::pump();
    for (auto window : {AppWindow::usbRemote, AppWindow::meters, AppWindow::remoteCommand, AppWindow::vnc})
        EXPECT_FALSE(app().windows().isWindowOpen(window)) << identifierOf(window);
    EXPECT_TRUE(app().windows().isWindowOpen(AppWindow::help));
    EXPECT_TRUE(app().windows().isWindowOpen(AppWindow::main));

    // A new unit that is not connected yet closes them at once, before any attempt.
    unit->isConnected.set(true);
    open(AppWindow::meters);
    proxy().connectedWith().set(Machine::make("127.0.0.181", Machine::ConnexionMode::webSocket));
    Sorvane::Testing::pump();
    EXPECT_FALSE(app().windows().isWindowOpen(AppWindow::meters));
}

TEST_F(StartTest, EachAppearanceOfTheMainWindowReplacesTheDelegatesSubscription)
{
    prefs_->autoConnect.set(true);
    launch();
    auto following = proxy().connectedWith().subscriberCount();
    for (int i = 0; i < 3; ++i)
        app().delegate().observeConnectedMachine(proxy());
    EXPECT_EQ(proxy().connectedWith().subscriberCount(), following);
}

TEST_F(StartTest, OnlyTheMainWindowRunsTheOpenAndCloseActionsAndTerminateShutsTheCoreDown)
{
    prefs_->autoConnect.set(true);
    auto& main = launch();
    EXPECT_TRUE(app().flags().showingSorvaneWindow.get());
    auto* help = open(AppWindow::help);
    app().delegate().windowWillClose(*help);
    app().delegate().windowDidBecomeMain(*help);
    EXPECT_TRUE(app().flags().showingSorvaneWindow.get());
    app().delegate().windowWillClose(main);
    EXPECT_FALSE(app().flags().showingSorvaneWindow.get());
    app().delegate().windowDidBecomeMain(main);
    EXPECT_TRUE(app().flags().showingSorvaneWindow.get());

    core_.clear();
    ::testing::internal::CaptureStdout();
    app().delegate().applicationWillTerminate(proxy());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Terminate\n");
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"shutdown"}));
}

TEST_F(StartTest, TheSheetsFollowTheirFlags)
{
    prefs_->autoConnect.set(true);
    auto unit = connectedUnit(33);
    unit->classId = Machine::HlxType::ostra;
    unit->isInitialized.set(true);
    auto& main = launch();

    app().flags().showingIpConnexion.set(true);
    ASSERT_NE(main.ipSheet().sheet(), nullptr);
    auto& ip = main.ipSheet().sheet()->view();
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return ip.get_width() > 0; }));
    EXPECT_EQ(ip.get_width(), IpConnectionView::kWidth);
    Rendering(main.ipSheet().sheet()->window()).save("sheet-ip-connection");
    app().commands().connect();
    EXPECT_NE(main.ipSheet().sheet(), nullptr) << "\"Connect...\" is disabled while a unit is connected";
    app().flags().showingIpConnexion.set(false);
    EXPECT_EQ(main.ipSheet().sheet(), nullptr);

    app().commands().machineBackup();
    ASSERT_NE(main.backupSheet().sheet(), nullptr);
    unit->backupMessage.set("Downloading the configuration…");
    unit->backupProgress.set(0.6f);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return main.backupSheet().sheet()->view().get_width() > 0; }));
    Rendering(main.backupSheet().sheet()->window()).save("sheet-backup");
    main.backupSheet().sheet()->dismiss();
    EXPECT_FALSE(app().flags().showingMachineBackupView.get());

    unit->newSoftwareVersion.set(std::string("4.3.0"));
    unit->systemRelease = "4.2.1";
    app().commands().checkSoftwareUpdate();
    ASSERT_NE(main.updatesSheet().sheet(), nullptr);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return main.updatesSheet().sheet()->view().get_width() > 0; }));
    Rendering(main.updatesSheet().sheet()->window()).save("sheet-unit-update-status");
}

TEST_F(StartTest, TheProgressSheetIsMadeForTheUnitUpdatingWhenItOpens)
{
    prefs_->autoConnect.set(true);
    auto first = connectedUnit(51);
    auto& main = launch();
    first->softwareUpdateMessage.set("Downloading the update… 12.00%");
    first->isSoftwareUpdateInProgress.set(true);
    ASSERT_NE(main.progressSheet().sheet(), nullptr);
    auto* view = dynamic_cast<ProgressBarView*>(&main.progressSheet().sheet()->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewModel().machine, first);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->get_width() > 0; }));
    Rendering(main.progressSheet().sheet()->window()).save("sheet-update-progress");
    // The unit disconnects: the sheet closes; the next unit's update gets a sheet of its own.
    proxy().connectedWith().set(Machine::noMachine());
    EXPECT_EQ(main.progressSheet().sheet(), nullptr);
    auto second = connectedUnit(52);
    second->isSoftwareUpdateInProgress.set(true);
    ASSERT_NE(main.progressSheet().sheet(), nullptr);
    view = dynamic_cast<ProgressBarView*>(&main.progressSheet().sheet()->view());
    EXPECT_EQ(view->viewModel().machine, second);
}

TEST_F(StartTest, ASuccessfulConnectionAndTheSettingsReachTheSettingsFile)
{
    prefs_->autoConnect.set(true);
    launch();
    auto unit = Machine::make("127.0.0.182", Machine::ConnexionMode::webSocket);
    unit->name = "Mastering";
    proxy().connectMachine(unit);
    ASSERT_TRUE(core_.waitForCalls(1));
    send(socketMessage(*unit->socketUUID, 0, 2));
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return store_->contains("lastMachine"); }));
    Sorvane::Platform::SettingsStore reopened(store_->path());
    auto stored = Machine::decode(reopened.string("lastMachine").value_or(""));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ip, "127.0.0.182");
    EXPECT_EQ(stored->name, "Mastering");
    EXPECT_EQ(reopened.boolean("autoConnect"), true);
}

TEST_F(StartTest, TheApplicationsOwnUpdateCheckShowsItsOutcome)
{
    prefs_->autoConnect.set(true);
    // Nothing answers on port 1: the check fails at once, and says so.
    useFeed("https://127.0.0.1:1/feed.json", "");
    auto& main = launch();
    auto action = app().menus().action("check-for-updates");
    ASSERT_TRUE(action->get_enabled());
    action->activate();
    EXPECT_FALSE(action->get_enabled()) << "no second check while one runs";
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return main.selfUpdateSheet().sheet() != nullptr; }, std::chrono::seconds(15)));
    EXPECT_TRUE(action->get_enabled());
    auto* failure = dynamic_cast<SelfUpdateView*>(&main.selfUpdateSheet().sheet()->view());
    ASSERT_NE(failure, nullptr);
    g_signal_emit_by_name(failure->actionButton().gobj(), "clicked");
    EXPECT_TRUE(dialogs_.opened.empty());

    // A newer release: its notes, and its page opened in the browser.
    Sorvane::Platform::Updater::Outcome newer{Sorvane::Platform::Updater::Outcome::Kind::newer, "0.1.0",
                                              {"0.2.0", "Faster meters.\nA clearer strip.", "https://example.org/0.2.0"}, ""};
    main.showSelfUpdate(newer);
    ASSERT_NE(main.selfUpdateSheet().sheet(), nullptr);
    auto* view = dynamic_cast<SelfUpdateView*>(&main.selfUpdateSheet().sheet()->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->get_width() > 0; }));
    Rendering(main.selfUpdateSheet().sheet()->window()).save("sheet-self-update");
    g_signal_emit_by_name(view->actionButton().gobj(), "clicked");
    EXPECT_EQ(dialogs_.opened, (std::vector<std::string>{"https://example.org/0.2.0"}));
    EXPECT_EQ(main.selfUpdateSheet().sheet(), nullptr);
}

TEST_F(StartTest, WithoutAFeedTheUpdateCheckIsDisabled)
{
    prefs_->autoConnect.set(true);
    launch();
    EXPECT_FALSE(app().menus().action("check-for-updates")->get_enabled());
}
