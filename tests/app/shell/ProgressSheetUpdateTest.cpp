// The application's progress sheet following a real software update: the application on the real proxy and the
// real core, connected to a fake Ostra unit (its WebSocket side and its update paths on port 80), with the fake
// update service over HTTPS and an image server on loopback. Runs in a private network namespace under the test
// display; the sheet is drawn to pictures under build/test/screenshots.

#include "bridge/CoreBridgeC.h"
#include "screens/ProgressBarView.h"

#include "CoreFolders.h"
#include "OstraUpdatePeers.h"
#include "ShellFixture.h"

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

namespace fs = std::filesystem;

class ProgressSheetUpdateTest : public Testing::ShellFixtureOn<CoreBridgeC> {
protected:
    static void SetUpTestSuite()
    {
        root() = fs::temp_directory_path() / ("sorvane-progress-sheet-" + std::to_string(::getpid()));
        Testing::moveCoreFolders(root());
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

    // The core reads its settings where GLib put the configuration folder when GTK started, before this test could
    // move it: a folder of these tests' own (see the CMakeLists), which they take turns in.
    ProgressSheetUpdateTest()
        : peers("127.0.0.154", 77, 2 * 1024 * 1024, Sorvane::Platform::SettingsStore::defaultPath())
    {
        peers.images.setSlowPause(std::chrono::milliseconds(10));
    }

    void SetUp() override
    {
        ShellFixtureOn::SetUp();
        strings_ = Sorvane::Platform::Strings::english();
        main = &launch();
        ASSERT_FALSE(HasFailure()) << "the application did not start";
    }
    void TearDown() override
    {
        if (proxy().connectedWith().get()->id != Machine::noMachine()->id) {
            proxy().disconnectMachine();
            Sorvane::Testing::pumpUntil(
                [&] { return proxy().connectedWith().get()->id == Machine::noMachine()->id; });
        }
        ShellFixtureOn::TearDown();
    }

    // The Ostra unit connected and checked: the proxy checks an initialised unit for software by itself.
    MachinePtr checkedUnit()
    {
        auto unit = Machine::make("127.0.0.154", Machine::ConnexionMode::webSocket);
        unit->name = "Ostra";
        proxy().connectMachine(unit);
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

    MainWindow* main = nullptr;

    Testing::OstraUpdatePeers peers;
};

} // namespace

TEST_F(ProgressSheetUpdateTest, TheSheetFollowsTheDownloadTheInstallationAndItsEnd)
{
    MachinePtr unit = checkedUnit();
    proxy().startSoftwareUpdate(unit);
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
    peers.images.setSlowPause(std::chrono::milliseconds(100));
    MachinePtr unit = checkedUnit();
    proxy().startSoftwareUpdate(unit);
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return sheetView() != nullptr; }, std::chrono::seconds(10)));
    ProgressBarView* view = sheetView();
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->bar().get_fraction() > 0.0; }, std::chrono::seconds(10)));
    g_signal_emit_by_name(view->cancelButton().gobj(), "clicked");
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return view->closeButton().get_visible(); }, std::chrono::seconds(15)));
    EXPECT_EQ(std::string(view->messageLabel().get_text()), text("SRMessageInstallationCancelled"));
    EXPECT_NE(main->progressSheet().sheet(), nullptr) << "the sheet stays up until Close";
    EXPECT_EQ(peers.unit.count("/file/system/swupdate/update"), 0);
}
