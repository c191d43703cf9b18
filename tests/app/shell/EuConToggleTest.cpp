// The "EUCON" menu toggle and the strip's EUCON indicator on the real proxy and the real core, whose settings name
// the stand-in control-surface library: the toggle starts and stops the bridge, and the indicator follows what the
// bridge answers. Runs under the test display with a configuration folder of its own, one test at a time (the core
// reads its settings there); the strip is drawn to pictures under build/test/screenshots.

#include "bridge/CoreBridgeC.h"

#include "eucon_standin.h"

#include "ShellFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

namespace fs = std::filesystem;

class EuConToggleTest : public Testing::ShellFixtureOn<CoreBridgeC> {
protected:
    static void TearDownTestSuite()
    {
        CoreBridgeC().shutdown();
        fs::remove(coreSettings());
    }
    // Where GLib put the configuration folder when GTK started: the test's own, set by its ctest entry.
    static fs::path coreSettings() { return Sorvane::Platform::SettingsStore::defaultPath(); }

    void SetUp() override
    {
        eucon_standin_reset();
        ShellFixtureOn::SetUp();
        strings_ = Sorvane::Platform::Strings::english();
    }

    // The application started as a user starts it, the core's settings naming `library`, the user's EUCON
    // preference as given.
    MainWindow& launch(const std::string& library, bool enabled)
    {
        // Never the run's shared folder, which other tests of the core read.
        EXPECT_EQ(coreSettings().string().rfind(SORVANE_BINARY_DIR "/eucon-ui-config/", 0), 0u) << coreSettings();
        fs::create_directories(coreSettings().parent_path());
        std::ofstream(coreSettings()) << R"({"euConLibraryPath":")" << library << R"("})";
        // The saved choice, read as the application reads it when it starts.
        store_->setBoolean("enableEuCon", enabled);
        prefs_ = std::make_unique<Prefs>(*store_, queue_);
        return ShellFixtureOn::launch();
    }

    Glib::RefPtr<Gio::SimpleAction> toggle() { return app().menus().action("eucon"); }
    bool toggledOn()
    {
        bool state = false;
        toggle()->get_state(state);
        return state;
    }
    static bool lit(MainWindow& main) { return main.view().strip().euconIndicator().has_css_class("tinted-brand"); }
    static std::string tooltip(MainWindow& main) { return main.view().strip().euconIndicator().get_tooltip_text(); }
    // The bridge's answer has come back to the proxy.
    bool settled() { return !proxy().isEuConLoading().get(); }
};

} // namespace

TEST_F(EuConToggleTest, TheToggleStartsAndStopsTheBridgeAndTheIndicatorFollows)
{
    MainWindow& main = launch(EUCON_STANDIN_PATH, false);
    ASSERT_TRUE(toggle()->get_enabled()) << "the library is installed";
    EXPECT_FALSE(toggledOn());
    EXPECT_FALSE(lit(main));
    EXPECT_EQ(tooltip(main), "EUCON not loaded");

    toggle()->activate();
    EXPECT_TRUE(toggledOn());
    EXPECT_TRUE(prefs_->enableEuCon.get());
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return lit(main); }, std::chrono::seconds(10)))
        << "loading " << proxy().isEuConLoading().get() << " loaded " << proxy().isEuConLoaded().get() << " journal "
        << eucon_standin_journal_size() << " processors " << eucon_standin_processor_count();
    EXPECT_EQ(tooltip(main), "EUCON loaded");
    EXPECT_EQ(eucon_standin_processor_count(), 2) << "the node carries both processors";
    ASSERT_TRUE(Sorvane::Testing::waitForFrame(main.view().strip()));
    Rendering(main).save("eucon-indicator-loaded");

    toggle()->activate();
    EXPECT_FALSE(toggledOn());
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return !lit(main); }, std::chrono::seconds(10)));
    EXPECT_EQ(tooltip(main), "EUCON not loaded");
    EXPECT_EQ(eucon_standin_processor_count(), 0) << "the node is gone";
}

TEST_F(EuConToggleTest, AStartTheLibraryRefusesLeavesTheIndicatorOff)
{
    eucon_standin_set_initialize_result(2);
    MainWindow& main = launch(EUCON_STANDIN_PATH, false);
    toggle()->activate();
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return settled(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(proxy().isEuConLoaded().get()) << "a version mismatch (102) loads nothing";
    EXPECT_FALSE(lit(main));
    EXPECT_TRUE(toggledOn()) << "the toggle keeps the user's choice";
}

TEST_F(EuConToggleTest, TheSavedChoiceStartsTheBridgeWithTheApplication)
{
    MainWindow& main = launch(EUCON_STANDIN_PATH, true);
    EXPECT_TRUE(toggledOn());
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return lit(main); }, std::chrono::seconds(10)));
    EXPECT_EQ(eucon_standin_processor_count(), 2);
}

TEST_F(EuConToggleTest, WithoutTheLibraryTheToggleIsDisabled)
{
    MainWindow& main = launch((dir_ / "none" / "libEuCon2.so").string(), true);
    EXPECT_FALSE(toggle()->get_enabled()) << "no library: nothing to switch on";
    toggle()->activate();
    Sorvane::Testing::pump();
    EXPECT_FALSE(lit(main));
    EXPECT_EQ(eucon_standin_journal_size(), 0) << "the core never tried to start";
    Rendering(main).save("eucon-indicator-no-library");
}
