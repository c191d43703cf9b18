/*
 * Drives the connection form through its widgets and checks what reaches the preferences, the
 * proxy and the fake core. The helper puts a view model on the proxy, hands it to a view together
 * with the preferences and shows that view in a window. The view's callback only counts
 * dismissals, so the form stays up and can still be read after a click.
 */
#include "screens/IpConnectionView.h"

#include "ScreenFixture.h"

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

class IpConnectionViewTest : public Testing::ScreenFixture {
protected:
    IpConnectionView& make()
    {
        // The model is kept before the view that refers to it: kept objects are destroyed last
        // first, so the view goes before its model.
        auto& model = keep(std::make_unique<IpConnectionViewModel>(proxy()));
        auto& view = keep(std::make_unique<IpConnectionView>(model, *prefs_, [this] { ++dismissed_; },
                                                             Sorvane::Platform::Strings::english()));
        show(view);
        return view;
    }

    int dismissed_ = 0;
};

} // namespace

TEST_F(IpConnectionViewTest, ARememberedTelnetUnitOpensFilledInWithLegacyModeTicked)
{
    prefs_->lastMachine.set(Machine::make("192.168.1.20", Machine::ConnexionMode::telnet));
    auto& view = make();
    EXPECT_EQ(view.addressField().get_text(), "192.168.1.20");
    EXPECT_TRUE(view.legacyModeBox().get_active());
    EXPECT_TRUE(view.connectButton().get_sensitive());
    EXPECT_EQ(view.get_width(), IpConnectionView::kWidth);
    Rendering(*window_).save("ip-connection");
}

TEST_F(IpConnectionViewTest, ConnectWaitsForAValidAddressAndConnectsInTheChosenMode)
{
    auto& view = make();
    EXPECT_FALSE(view.connectButton().get_sensitive());
    Rendering(*window_).save("ip-connection-empty");
    for (const char* text : {"192.168.1", "host.local", "10.0.0.5:@x.org"}) {
        view.addressField().set_text(text);
        EXPECT_FALSE(view.connectButton().get_sensitive()) << text;
    }
    view.addressField().set_text("127.0.0.171");
    EXPECT_TRUE(view.connectButton().get_sensitive());
    EXPECT_TRUE(view.connectButton().has_css_class("alert-button"));
    // Drops earlier calls, so that the wait and front() below see the connect.
    core_.clear();
    click(view.connectButton());
    EXPECT_EQ(dismissed_, 1);
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(proxy().connectedWith().get()->connectMode, Machine::ConnexionMode::webSocket);
    EXPECT_EQ(core_.texts().front(), "connect 127.0.0.171 2 " + *proxy().connectedWith().get()->socketUUID);
}

TEST_F(IpConnectionViewTest, CancellingKeepsANewAutoConnectSetting)
{
    auto& view = make();
    EXPECT_FALSE(view.autoConnectBox().get_active());
    view.autoConnectBox().set_active(true);
    click(view.cancelButton());
    EXPECT_EQ(dismissed_, 1);
    EXPECT_TRUE(prefs_->autoConnect.get());
    // The preference changes at once, but the store is written by work on the queue, so the queue
    // has to run before the store is read.
    queue_.drain();
    EXPECT_EQ(store_->boolean("autoConnect"), true);
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);
}
