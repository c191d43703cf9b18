#include "ShellFixture.h"

#include <giomm/file.h>
#include <gtkmm/headerbar.h>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

class WindowsTest : public Testing::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // No unit list over the main window: these tests are about the windows.
        prefs_->autoConnect.set(true);
    }
};

std::string layoutOf(Gtk::Window& window)
{
    auto* bar = dynamic_cast<Gtk::HeaderBar*>(window.get_titlebar());
    return bar != nullptr ? bar->get_decoration_layout().raw() : "";
}

} // namespace

TEST_F(WindowsTest, SecondaryWindowsHaveTheirSizesAndFixedFrames)
{
    launch();
    struct Case {
        AppWindow window;
        int width;
        int height;
        bool resizable;
        bool zoom;
        const char* title;
    };
    const Case cases[] = {
        {AppWindow::usbRemote, 1280, 768, false, true, "Configuration"},
        {AppWindow::vnc, 1280, 768, false, true, "Processor Control"},
        {AppWindow::meters, 720, 360, true, false, "Meters"},
        {AppWindow::remoteCommand, 365, 580, false, false, "Remote Command"},
        {AppWindow::help, 768, 512, true, true, "Help"},
    };
    for (const auto& c : cases) {
        auto* window = dynamic_cast<SecondaryWindow*>(open(c.window));
        ASSERT_NE(window, nullptr) << identifierOf(c.window);
        EXPECT_EQ(window->get_title(), c.title);
        EXPECT_EQ(window->get_resizable(), c.resizable) << c.title;
        if (c.resizable) {
            EXPECT_GE(window->content().get_width(), c.width) << c.title;
            EXPECT_GE(window->content().get_height(), c.height) << c.title;
        } else {
            EXPECT_EQ(window->content().get_width(), c.width) << c.title;
            EXPECT_EQ(window->content().get_height(), c.height) << c.title;
        }
        // Without zoom: a button layout of its own without maximise; else the system's.
        if (c.zoom) {
            EXPECT_EQ(layoutOf(*window), "") << c.title;
        } else {
            EXPECT_NE(layoutOf(*window), "") << c.title;
            EXPECT_EQ(layoutOf(*window).find("maximize"), std::string::npos) << c.title;
        }
        Rendering(*window).save("window-" + std::string(identifierOf(c.window)));
        app().windows().closeWindow(c.window);
        Sorvane::Testing::pump();
    }
}

TEST_F(WindowsTest, TheMainWindowShowsTheStripOverThePageOnItsGradient)
{
    auto unit = connectedUnit();
    unit->name = "Studio A";
    auto& main = launch();
    unit->isInitialized.set(true);
    proxy().message().set("Connected to Studio A");
    ASSERT_TRUE(Sorvane::Testing::waitForFrame(main));
    auto& view = main.view();
    EXPECT_EQ(view.strip().get_height(), 25);
    EXPECT_GE(view.pageArea().get_width(), 512);
    EXPECT_GE(view.pageArea().get_height(), 384);
    Rendering picture(main);
    // Inside the window's frame: the title bar's top and the page's bottom.
    auto top = picture.at(picture.width() / 2, 12);
    auto bottom = picture.at(picture.width() / 2, picture.height() - 12);
    EXPECT_LT(top.blue, bottom.blue) << "dark at the top, blue towards the bottom";
    EXPECT_LT(bottom.red, 40);
    picture.save("window-Sorvane");
}

TEST_F(WindowsTest, AMainWindowThatGoesRightAfterItIsShownLeavesNoWorkBehind)
{
    launch();
    auto& s = app().services();
    {
        MainWindow window(MainWindow::Context{s.service, s.prefs, app().flags(), app().commands(), s.dialogs,
                                              s.strings, app().menus().menubar()});
        window.present();
        ASSERT_TRUE(window.get_mapped());
    }
    // What the window left for the main loop must not reach it once it is gone (the sanitizer watches).
    Sorvane::Testing::pump();
}

TEST_F(WindowsTest, OpeningAnOpenWindowBringsBackTheSameOne)
{
    launch();
    auto* first = open(AppWindow::meters);
    auto* again = open(AppWindow::meters);
    EXPECT_EQ(first, again);
    EXPECT_EQ(app().windows().registry().windowsOf("Meters").size(), 1u);
    EXPECT_TRUE(app().flags().showingAudioMetersView.get()) << "the window sets its flag while on screen";
    app().windows().closeWindow(AppWindow::meters);
    Sorvane::Testing::pump();
    EXPECT_FALSE(app().windows().isWindowOpen(AppWindow::meters));
    EXPECT_FALSE(app().flags().showingAudioMetersView.get());
}

TEST_F(WindowsTest, OnlyTheFiveSecondaryIdentifiersOpenWindowsFromOutside)
{
    launch();
    auto before = app().windows().registry().windows().size();
    app().openUrl("sorvane://Sorvane");
    app().openUrl("sorvane://Bogus");
    app().openUrl("sorvane://Meters-1");
    app().openUrl("sorvane://RemoteCommand?x=1");
    EXPECT_EQ(app().windows().registry().windows().size(), before);
    // As the desktop hands a URL over to the running application.
    std::vector<Glib::RefPtr<Gio::File>> files{Gio::File::create_for_uri("sorvane://Help")};
    app().open(files);
    Sorvane::Testing::pump();
    EXPECT_TRUE(app().windows().isWindowOpen(AppWindow::help));
    app().openUrl("sorvane://Meters");
    EXPECT_TRUE(app().windows().isWindowOpen(AppWindow::meters));
    EXPECT_EQ(app().windows().registry().windows().size(), before + 2);
}
