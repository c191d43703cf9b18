/*
 * Binds a plain letter on a window and feeds key presses straight to the controller while the
 * focus moves from a button to an entry and a text view. The return value tells whether the key
 * was used, and the counter whether the action ran.
 */
#include "windowing/PlainKeyController.h"

#include "UiTesting.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

using Sorvane::Platform::PlainKeyController;
using namespace Sorvane::Testing;

TEST(PlainKeyControllerTest, LettersActOnlyWhileNoTextFieldHasTheFocus)
{
    Gtk::Window window;
    Gtk::Box box(Gtk::Orientation::VERTICAL);
    Gtk::Button button("OK");
    Gtk::Entry entry;
    Gtk::TextView text;
    box.append(button);
    box.append(entry);
    box.append(text);
    window.set_child(box);
    PlainKeyController keys(window);
    int mutes = 0;
    keys.bind(GDK_KEY_m, [&] { ++mutes; });
    ASSERT_TRUE(presentAndWait(window));
    const auto none = Gdk::ModifierType(0);

    button.grab_focus();
    EXPECT_TRUE(keys.handle(GDK_KEY_m, none));
    EXPECT_EQ(mutes, 1);
    EXPECT_FALSE(keys.handle(GDK_KEY_m, Gdk::ModifierType::CONTROL_MASK)) << "with a modifier it is another key";
    // Shift with the letter arrives as the capital's key value, which differs from the bound one.
    EXPECT_FALSE(keys.handle(GDK_KEY_M, Gdk::ModifierType::SHIFT_MASK));
    EXPECT_FALSE(keys.handle(GDK_KEY_x, none));

    entry.grab_focus();
    // The focus is waited for, since handle() depends on the widget that holds it.
    ASSERT_TRUE(pumpUntil([&] { return PlainKeyController::takesText(window.get_focus()); }));
    EXPECT_FALSE(keys.handle(GDK_KEY_m, none)) << "typing a unit's name must never mute it";
    text.grab_focus();
    EXPECT_FALSE(keys.handle(GDK_KEY_m, none));
    EXPECT_EQ(mutes, 1);
}
