/*
 * Compares the application's resources with the code that names them: stylesheet colours with the
 * colour table, images and symbols with their names, and a layout with the builder's typed lookup.
 * Colours are checked in both directions, so one added, dropped or changed on a single side fails.
 * The lookups are global and use the default display, so the resources must be registered and a
 * display open before these tests run.
 */
#include "resources/AppResources.h"
#include "resources/NamedColors.h"

#include "windowing/Builder.h"

#include <giomm/resource.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/label.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

using namespace Sorvane::App;

TEST(ResourcesTest, TheStylesheetDefinesThePalettesColoursWithTheSameValues)
{
    std::string css = AppResources::text("style/colors.css");
    // Matches six lowercase hex digits only. A table colour written in capitals or in short form
    // in the stylesheet is therefore reported as being in the table only.
    std::regex definition(R"(@define-color ([A-Za-z0-9-]+) #([0-9a-f]{6});)");
    std::set<std::string> defined;
    for (std::sregex_iterator it(css.begin(), css.end(), definition), end; it != end; ++it) {
        std::string name = (*it)[1];
        unsigned value = std::stoul((*it)[2], nullptr, 16);
        defined.insert(name);
        auto color = NamedColors::find(name);
        ASSERT_TRUE(color) << name << " is in the stylesheet only";
        // The table holds fractions. Rounding brings the byte back where cutting off could lose
        // one: 26/255 times 255 may come out just under 26.
        EXPECT_EQ(std::lround(color->red * 255), (value >> 16) & 0xff) << name;
        EXPECT_EQ(std::lround(color->green * 255), (value >> 8) & 0xff) << name;
        EXPECT_EQ(std::lround(color->blue * 255), value & 0xff) << name;
    }
    for (const auto& color : NamedColors::all())
        EXPECT_TRUE(defined.count(std::string(color.name))) << color.name << " is in the table only";
    // Spelled out because the loops above cannot notice a name that has gone from both sides.
    for (const char* name : {"brandBlue", "blackBlue", "gray", "lightGray", "statusSolo", "blackToBlueGradient-1",
                             "blackToBlueGradient-2", "systemGray5", "systemGray6"})
        EXPECT_TRUE(NamedColors::find(name)) << name;
    EXPECT_THROW(NamedColors::get("noSuchColour"), std::logic_error);
}

TEST(ResourcesTest, EveryImageAndSymbolTheScreensNameIsThere)
{
    for (const char* image : {"Icon-mac-64", "icon-network", "icon-network-on", "upload", "vantorix-on",
                              "vantorix-off", "background"}) {
        EXPECT_NO_THROW(Gio::Resource::lookup_data_global(AppResources::imagePath(image))) << image;
    }
    auto theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
    for (const char* symbol : {"e.square", "ipod", "questionmark.circle.fill", "xmark.circle"})
        EXPECT_TRUE(theme->has_icon(AppResources::symbolName(symbol))) << symbol;
    EXPECT_EQ(AppResources::symbolName("e.square"), "sorvane-e-square-symbolic");
}

TEST(ResourcesTest, ALayoutLookupOfAMissingOrMistypedIdThrows)
{
    // The layout has "title" as a label, so the last lookup finds the object and fails on its type
    // alone.
    Sorvane::Platform::Builder builder("/org/sorvane/Remote/ui/message-box.ui");
    EXPECT_NO_THROW(builder.widget<Gtk::Label>("title"));
    EXPECT_THROW(builder.widget<Gtk::Label>("no-such-id"), std::logic_error);
    EXPECT_THROW(builder.widget<Gtk::Button>("title"), std::logic_error);
}
