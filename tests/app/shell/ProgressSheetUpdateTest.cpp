// The application's progress sheet following a real software update: the application on the real proxy and the
// real core, connected to a fake Ostra unit (its WebSocket side and its update paths on port 80), with the fake
// update service over HTTPS and an image server on loopback. Runs in a private network namespace under the test
// display; the sheet is drawn to pictures under build/test/screenshots.

#include "shell/SorvaneApp.h"

#include "bridge/CoreBridgeC.h"
#include "bridge/SorvaneServiceProxy.h"
#include "model/Prefs.h"
#include "screens/ProgressBarView.h"
#include "selfupdate/Updater.h"

#include "foundation/MainQueue.h"
#include "foundation/ManualTimerScheduler.h"
#include "foundation/SettingsStore.h"
#include "foundation/Strings.h"

#include "DownloadServer.h"
#include "FakeDialogs.h"
#include "FakeUpdateService.h"
#include "UiTesting.h"
#include "UnitStatusFetch.h"
#include "WebSocketUnitPeer.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;
using SorvaneTest::UnitHttpPeer;

namespace {

namespace fs = std::filesystem;

constexpr int kSrpid = (22 << 20) | 77;
const std::string kTree =
    R"({"config":{"setup":{"is_monitoring_based_machine":true},"product_id":)" + std::to_string(kSrpid) +
    R"(,"release":"2.0.0","idents":[]},)"
    R"("system":{"pmu":{"eeprom":{"srpid":)" + std::to_string(kSrpid) +
    R"(}},"info":{"system":{"system_release":"2.0.0","system_type":"PROD"}}},)"
    R"("io":{"audio_status":{"master":true},"midi_remote":{"avid_select_main_monitor":0}},)"
    R"("vantorix":{"volume":{"volume":-30,"mute":false,"dim":false,"bypass":false},)"
    R"("preset":{"available":[],"current":{"id":0}}},)"
    R"("monitoring":{"remote":{"b_eucon_status":false},"control":{"main_destination":0,)"
    R"("b_talkback_active":false},"entities":{"source":[],"destination":[],"routes":[]},)"
    R"("speaker_functions":{"format":3},"drc":{"enable":false},"downmix":{"available":[]},)"
    R"("preset":{"available":[],"current":{"id":0}}}})";

class ProgressSheetUpdateTest : public ::testing::Test {
protected:
    // The core keeps one Application per process and reads its folders when it makes it: set them first.
    static void SetUpTestSuite()
    {
        root() = fs::temp_directory_path() / ("sorvane-progress-sheet-" + std::to_string(::getpid()));
        fs::remove_all(root());
        ::setenv("HOME", (root() / "home").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root() / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root() / "data").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        CoreBridgeC().shutdown();
        fs::remove_all(root());
    }
    static fs::path& root()
    {
        static fs::path path;
        return path;
    }

    ProgressSheetUpdateTest()
        : ws("127.0.0.154", 80), unitStatus("{}"), images("127.0.0.154", 0),
          service("127.0.0.1", 0, [this](std::string_view) { return document; }), image(2 * 1024 * 1024, 's')
    {
        ws.setTree(kTree);
        ws.setHttpHandler([this](auto& request, auto& response) { unitHttp.serve(request, response); });
        unitHttp.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
        unitHttp.setInstallReplies({UnitHttpPeer::installState(true, false), UnitHttpPeer::installState(true, true),
                                    UnitHttpPeer::installState(true, true),
                                    UnitHttpPeer::installState(false, false, "SYM('success')")});
        images.setImage(image);
        images.setSlowPause(std::chrono::milliseconds(10));
        Poco::MD5Engine md5;
        md5.update(image);
        document = R"({"targetSystemVersion":"2.1.0","targetSystemImageURL":")" +
                   images.url("/slow?key=ostra-2.1.0.img") + R"(","targetSystemImageMD5":")" +
                   Poco::DigestEngine::digestToHex(md5.digest()) + "\"}";
        // Where the core reads its settings: GLib fixed the folder when GTK started, before this test could move it.
        settings = Sorvane::Platform::SettingsStore::defaultPath();
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << R"({"updateServiceHost":")" << service.host() << R"(","updateServiceCAFile":")"
                                << service.caFile() << "\"}";
    }

    void SetUp() override
    {
        store = std::make_unique<Sorvane::Platform::SettingsStore>(root() / "ui-settings.json");
        prefs = std::make_unique<Prefs>(*store, queue);
        queue.attach();
        proxy = std::make_unique<SorvaneServiceProxy>(
            SorvaneServiceProxy::Dependencies{core, queue, timers, *prefs, Sorvane::Platform::Strings::english()});
        updater = std::make_unique<Sorvane::Platform::Updater>(
            Sorvane::Platform::Updater::Options{"", "0.1.0", [](const std::string&, const std::string&) { return 0; },
                                                "", 10},
            queue);
        app = SorvaneApp::create(
            [this] {
                return SorvaneApp::Services{*proxy, *prefs, dialogs, *updater, queue,
                                            Sorvane::Platform::Strings::english()};
            },
            Gio::Application::Flags::NON_UNIQUE, std::string(SorvaneApp::kApplicationId) + ".UpdateTest");
        app->register_application();
        app->activate();
        main = app->mainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(Sorvane::Testing::presentAndWait(*main));
    }
    void TearDown() override
    {
        fs::remove(settings);
        if (proxy->connectedWith().get()->id != Machine::noMachine()->id) {
            proxy->disconnectMachine();
            Sorvane::Testing::pumpUntil(
                [&] { return proxy->connectedWith().get()->id == Machine::noMachine()->id; });
        }
        app->windows().closeWindow(AppWindow::main);
        Sorvane::Testing::pump();
        app.reset();
        Sorvane::Testing::pump();
        updater.reset();
        proxy.reset();
        queue.drain();
    }

    // The Ostra unit connected and checked: the proxy checks an initialised unit for software by itself.
    MachinePtr checkedUnit()
    {
        auto unit = Machine::make("127.0.0.154", Machine::ConnexionMode::webSocket);
        unit->name = "Ostra";
        proxy->connectMachine(unit);
        EXPECT_TRUE(Sorvane::Testing::pumpUntil([&] { return unit->isSoftwareUpdateAvailable.get(); },
                                                std::chrono::seconds(20)))
            << unit->message.get();
        return unit;
    }

    ProgressBarView* sheetView()
    {
        auto* sheet = main->progressSheet().sheet();
        return sheet ? dynamic_cast<ProgressBarView*>(&sheet->view()) : nullptr;
    }

    static std::string text(const char* key) { return Sorvane::Platform::Strings::english().localized(key); }

    CoreBridgeC core;
    Sorvane::Platform::MainQueue queue;
    Sorvane::Platform::ManualTimerScheduler timers;
    std::unique_ptr<Sorvane::Platform::SettingsStore> store;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<SorvaneServiceProxy> proxy;
    Testing::FakeDialogs dialogs;
    std::unique_ptr<Sorvane::Platform::Updater> updater;
    Glib::RefPtr<SorvaneApp> app;
    MainWindow* main = nullptr;

    fs::path settings;
    SorvaneTest::WebSocketUnitPeer ws;
    UnitHttpPeer unitHttp;
    StatusPeers::UnitStatusPeer unitStatus;
    SorvaneTest::DownloadServer images;
    std::string document;
    SorvaneTest::FakeUpdateService service;
    std::string image;
};

} // namespace

TEST_F(ProgressSheetUpdateTest, TheSheetFollowsTheDownloadTheInstallationAndItsEnd)
{
    MachinePtr unit = checkedUnit();
    proxy->startSoftwareUpdate(unit);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return sheetView() != nullptr; }, std::chrono::seconds(10)))
        << "no progress sheet";
    ProgressBarView* view = sheetView();
    EXPECT_EQ(view->viewModel().machine, unit);

    // The download: a measured bar that grows, "Cancel" offered.
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->bar().get_fraction() > 0.2; }, std::chrono::seconds(10)));
    EXPECT_FALSE(view->isPulsing());
    EXPECT_TRUE(view->cancelButton().get_visible());
    EXPECT_TRUE(view->cancelButton().get_sensitive());
    const std::string downloading = text("SRMessageDownloadingUpdate %@");
    const std::string shown = view->messageLabel().get_text();
    EXPECT_EQ(shown.substr(0, downloading.find('%')), downloading.substr(0, downloading.find('%'))) << shown;
    ASSERT_TRUE(Sorvane::Testing::waitForFrame(*view));
    Rendering(main->progressSheet().sheet()->window()).save("progress-sheet-real-download");

    // The installation: its progress cannot be measured and it cannot be cancelled.
    ASSERT_TRUE(Sorvane::Testing::pumpUntil(
        [&] { return std::string(view->messageLabel().get_text()) == text("SRMessageInstallingUpdate"); },
        std::chrono::seconds(20)));
    EXPECT_TRUE(view->isPulsing());
    EXPECT_TRUE(view->cancelButton().get_visible());
    EXPECT_FALSE(view->cancelButton().get_sensitive());
    ASSERT_TRUE(Sorvane::Testing::waitForFrame(*view));
    Rendering(main->progressSheet().sheet()->window()).save("progress-sheet-real-installing");

    // The end: the unit's last word, a full bar and "Close".
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->closeButton().get_visible(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(view->cancelButton().get_visible());
    EXPECT_EQ(std::string(view->messageLabel().get_text()), text("SRMessageRebootInProgress"));
    EXPECT_DOUBLE_EQ(view->bar().get_fraction(), 1.0);
    g_signal_emit_by_name(view->closeButton().gobj(), "clicked");
    EXPECT_TRUE(Sorvane::Testing::pumpUntil([&] { return main->progressSheet().sheet() == nullptr; }));
}

TEST_F(ProgressSheetUpdateTest, CancelOnTheSheetStopsTheDownloadAndCloseTakesItsPlace)
{
    images.setSlowPause(std::chrono::milliseconds(100));
    MachinePtr unit = checkedUnit();
    proxy->startSoftwareUpdate(unit);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return sheetView() != nullptr; }, std::chrono::seconds(10)));
    ProgressBarView* view = sheetView();
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->bar().get_fraction() > 0.0; }, std::chrono::seconds(10)));
    g_signal_emit_by_name(view->cancelButton().gobj(), "clicked");
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->closeButton().get_visible(); }, std::chrono::seconds(15)));
    EXPECT_EQ(std::string(view->messageLabel().get_text()), text("SRMessageInstallationCancelled"));
    EXPECT_NE(main->progressSheet().sheet(), nullptr) << "the sheet stays up until Close";
    EXPECT_EQ(unitHttp.count("/file/system/swupdate/update"), 0);
}
