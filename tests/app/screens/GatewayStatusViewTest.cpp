/*
 * Checks the strip that shows the state of the gateway links. The tests change the fixture's proxy
 * or its unit and then read visibility, text and CSS classes straight from the view, without
 * pumping the main loop in between. A last test compares pixels to check how lists are drawn.
 */
#include "remote/GatewayStatusView.h"

#include "ScreenFixture.h"

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

class GatewayStatusViewTest : public Testing::ScreenFixture {
protected:
    // The fixture keeps both objects, and the model comes first because the view is built on a
    // reference to it. Only the width is fixed; -1 leaves the height to the view itself.
    GatewayStatusView& make()
    {
        auto& model = keep(std::make_unique<GatewayStatusViewModel>(proxy()));
        auto& view = keep(std::make_unique<GatewayStatusView>(model, Sorvane::Platform::Strings::english()));
        view.set_size_request(640, -1);
        show(view);
        return view;
    }
};

} // namespace

TEST_F(GatewayStatusViewTest, BeforeAnyUnitTheLinksShowOffAndNothingTurns)
{
    auto& view = make();
    EXPECT_EQ(view.get_height(), GatewayStatusView::kHeight);
    EXPECT_FALSE(view.progress().get_visible());
    EXPECT_FALSE(view.euconIndicator().has_css_class("tinted-brand"));
    EXPECT_FALSE(view.midiIndicator().has_css_class("tinted-brand"));
    EXPECT_FALSE(view.midiIndicator().has_css_class("tinted-solo"));
    EXPECT_EQ(view.networkIndicator().get_width(), 17);
    EXPECT_EQ(view.networkIndicator().get_height(), 12);
    Rendering(*window_).save("gateway-strip-idle");
}

TEST_F(GatewayStatusViewTest, AConnectingUnitTurnsTheIndicatorAndTheLinksTakeTheirColours)
{
    auto& view = make();
    auto unit = connectedUnit();
    EXPECT_TRUE(view.progress().get_visible());
    EXPECT_EQ(view.messageLabel().get_text(), "SRMessageAttemptingConnection 127.0.0.130");
    unit->isInitialized.set(true);
    proxy().message().set("Connected to Studio");
    EXPECT_FALSE(view.progress().get_visible());
    proxy().isEuConLoaded().set(true);
    proxy().isRemoteMIDIConnected().set(true);
    EXPECT_TRUE(view.euconIndicator().has_css_class("tinted-brand"));
    // The MIDI indicator has three states: no tint when off, the solo tint with MIDI alone, and
    // the brand tint once the network gateway is connected as well.
    EXPECT_TRUE(view.midiIndicator().has_css_class("tinted-solo")) << "MIDI without the network gateway";
    proxy().isRemoteNetworkConnected().set(true);
    EXPECT_TRUE(view.midiIndicator().has_css_class("tinted-brand"));
    Rendering(*window_).save("gateway-strip-connected");
}

TEST_F(GatewayStatusViewTest, ListsDrawNoBackgroundOfTheirOwn)
{
    // A list in a scrolled window over a coloured window: the window's colour shows through both.
    Gtk::Box box;
    box.set_size_request(200, 120);
    // The list stays empty, so no row can cover the sampled point.
    auto list = Gtk::make_managed<Gtk::ListBox>();
    auto scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(*list);
    scroller->set_hexpand(true);
    scroller->set_vexpand(true);
    box.append(*scroller);
    auto& window = show(box);
    Sorvane::Testing::Rendering picture(window);
    // This is the middle of the 200 by 120 box. A background painted by the list or its scroller
    // would make it differ from the point near the window's corner.
    auto inside = picture.at(100, 60);
    auto edge = picture.at(2, 2);
    EXPECT_EQ(inside.red, edge.red);
    EXPECT_EQ(inside.green, edge.green);
    EXPECT_EQ(inside.blue, edge.blue);
}
