/*
 * Checks how windows are named, grouped and forgotten, and the helpers that alter a window's title
 * bar. The registry owns the windows added to it and gives each an identifier made of its group
 * and a number; lookups by group depend on matching that identifier. Closing a window takes it out
 * of the registry, which also has to hold while the registry itself is being destroyed.
 */
#include "windowing/WindowChrome.h"
#include "windowing/WindowRegistry.h"

#include "UiTesting.h"

#include <gtest/gtest.h>
#include <gtkmm/headerbar.h>

using Sorvane::Platform::WindowRegistry;
using namespace Sorvane::Testing;

TEST(WindowRegistryTest, AWindowBelongsToAGroupWhenItsIdentifierHoldsTheGroupAsAWholeWord)
{
    struct Case {
        const char* window;
        const char* group;
        bool belongs;
    };
    // The group must be bounded by the identifier's ends, a hyphen or a space; letters, digits and
    // underscores continue the word. In MetersX-Meters-4 the first occurrence fails and the second
    // counts, so the search may not stop at the first. An empty group matches nothing.
    const Case cases[] = {
        {"Meters-1", "Meters", true},         {"Meters", "Meters", true},
        {"Meters-AppWindow-3", "Meters", true}, {"My Meters", "Meters", true},
        {"MetersX", "Meters", false},         {"XMeters", "Meters", false},
        {"Meters_2", "Meters", false},        {"Meters2", "Meters", false},
        {"RemoteCommand-1", "Remote", false}, {"USBRemote-1", "Remote", false},
        {"MetersX-Meters-4", "Meters", true}, {"", "Meters", false},
        {"Meters-1", "", false},              {"Help-2", "Help", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowRegistry::belongsTo(c.window, c.group), c.belongs) << c.window << " in " << c.group;
}

TEST(WindowRegistryTest, WindowsAreFoundInOpeningOrderAndLeaveWhenTheyClose)
{
    WindowRegistry registry;
    auto& first = registry.add(std::make_unique<Gtk::Window>(), "Meters");
    auto& help = registry.add(std::make_unique<Gtk::Window>(), "Help");
    auto& second = registry.add(std::make_unique<Gtk::Window>(), "Meters");
    EXPECT_EQ(registry.identifierOf(first), "Meters-1");
    // The number runs across groups: Help takes 2 though it is the first of its own.
    EXPECT_EQ(registry.identifierOf(help), "Help-2");
    EXPECT_EQ(registry.find("Meters"), &first);
    EXPECT_EQ(registry.windowsOf("Meters"), (std::vector<Gtk::Window*>{&first, &second}));
    ASSERT_TRUE(presentAndWait(first));
    first.close();
    pump();
    // With the first window gone, the next oldest of the group takes its place.
    EXPECT_EQ(registry.find("Meters"), &second);
    EXPECT_EQ(registry.windows().size(), 2u);
    EXPECT_EQ(registry.find("VNC"), nullptr);
}

TEST(WindowRegistryTest, WindowsStillOpenWhenTheRegistryGoesAreEachHiddenOnce)
{
    // Quitting with several windows open: hiding one takes it out of the registry while the registry goes.
    int hidden = 0;
    {
        // The inner scope ends the registry with three windows still open; the counter lies
        // outside it because the hide handlers write to it during that destruction.
        WindowRegistry registry;
        for (const char* group : {"Meters", "Help", "VNC"}) {
            auto& window = registry.add(std::make_unique<Gtk::Window>(), group);
            window.signal_hide().connect([&hidden] { ++hidden; });
            ASSERT_TRUE(presentAndWait(window));
        }
    }
    pump();
    EXPECT_EQ(hidden, 3);
}

TEST(WindowRegistryTest, TheTitleBarHelpersChangeTheHeaderBar)
{
    Gtk::Window window;
    // Set before the header bar is first asked for, so the bar returned next must already carry
    // the setting.
    Sorvane::Platform::setZoomButtonEnabled(window, false);
    auto& bar = Sorvane::Platform::headerBarOf(window);
    EXPECT_EQ(window.get_titlebar(), &bar);
    EXPECT_EQ(bar.get_decoration_layout().raw().find("maximize"), std::string::npos);
    EXPECT_NE(bar.get_decoration_layout().raw().find("close"), std::string::npos);
    Sorvane::Platform::setTitlebarTransparent(window);
    EXPECT_TRUE(bar.has_css_class("transparent-titlebar"));
    Sorvane::Platform::setTitleHidden(window);
    ASSERT_NE(bar.get_title_widget(), nullptr);
    Sorvane::Platform::setResizable(window, false);
    EXPECT_FALSE(window.get_resizable());
    Sorvane::Platform::setZoomButtonEnabled(window, true);
    // With no layout of its own the bar follows GTK's decoration setting, so the buttons are the
    // user's choice again and not a fixed list.
    EXPECT_TRUE(bar.get_decoration_layout().empty()) << "the system's layout again";
}
