/*
 * Shows a sheet over a real parent window and checks its window properties, its size and its
 * single dismissal, then that a builder for an unknown resource throws.
 */
#include "windowing/Builder.h"
#include "windowing/Sheet.h"

#include "UiTesting.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <stdexcept>

using Sorvane::Platform::Sheet;
using namespace Sorvane::Testing;

TEST(SheetTest, ASheetIsAModalWindowOverItsParentAndDismissesOnce)
{
    Gtk::Window parent;
    ASSERT_TRUE(presentAndWait(parent));
    Sheet sheet(parent, std::make_unique<Gtk::Label>("Hello"), 320, 100);
    int dismissed = 0;
    sheet.signalDismissed().connect([&] { ++dismissed; });
    sheet.present();
    // Mapping and layout happen in the main loop, and the width is 0 until then, so the size
    // checks have to wait.
    ASSERT_TRUE(pumpUntil([&] { return sheet.window().get_mapped() && sheet.view().get_width() > 0; }));
    EXPECT_TRUE(sheet.window().get_modal());
    EXPECT_EQ(sheet.window().get_transient_for(), &parent);
    EXPECT_FALSE(sheet.window().get_decorated());
    EXPECT_EQ(sheet.view().get_width(), 320);
    EXPECT_EQ(sheet.view().get_height(), 100);
    // Closing it as the window system would (Escape ends the same way).
    sheet.window().close();
    // A second ending after the close; the count must still be 1 once pending events have run.
    sheet.dismiss();
    pump();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isPresented());
    EXPECT_FALSE(sheet.window().get_visible());
}

TEST(SheetTest, ABuilderLookupOfAMissingIdFailsAtOnce)
{
    EXPECT_THROW(Sorvane::Platform::Builder("/org/sorvane/no-such.ui"), Glib::Error);
}
