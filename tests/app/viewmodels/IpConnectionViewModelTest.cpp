/*
 * Checks the form that reaches a unit by its IP address. Its first state is read from the last
 * machine kept in the preferences. A connect request goes through the proxy, which changes its
 * connected unit and sends a text command to the recording core. That command is awaited before
 * its text is read.
 */
#include "viewmodels/IpConnectionViewModel.h"

#include "ProxyFixture.h"

using namespace Sorvane::App;

using IpConnectionViewModelTest = Testing::ProxyFixture;

TEST_F(IpConnectionViewModelTest, ARememberedTelnetUnitFillsInTheAddressInLegacyMode)
{
    EXPECT_EQ(IpConnectionViewModel::initialFrom(*prefs_).address, std::nullopt);
    EXPECT_FALSE(IpConnectionViewModel::initialFrom(*prefs_).legacyMode);
    prefs_->lastMachine.set(Machine::make("10.0.0.7", Machine::ConnexionMode::telnet));
    auto initial = IpConnectionViewModel::initialFrom(*prefs_);
    EXPECT_EQ(initial.address, "10.0.0.7");
    EXPECT_TRUE(initial.legacyMode);
    // Legacy mode is expected for a unit stored as telnet alone; one stored with both modes starts
    // with it off.
    prefs_->lastMachine.set(Machine::make("10.0.0.8", Machine::ConnexionMode::both));
    EXPECT_FALSE(IpConnectionViewModel::initialFrom(*prefs_).legacyMode);
}

TEST_F(IpConnectionViewModelTest, ConnectsANewUnitInTheChosenModeOnlyForAValidAddress)
{
    IpConnectionViewModel model(proxy());
    // Drops the calls recorded so far, so that the one call awaited below is the accepted connect.
    core_.clear();
    EXPECT_FALSE(model.connect(std::nullopt, false));
    EXPECT_FALSE(model.connect(std::string("10.0.0.5:@x.org"), false));
    EXPECT_FALSE(IpConnectionViewModel::canConnect(std::string("")));
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);

    EXPECT_TRUE(model.connect(std::string("127.0.0.170"), true));
    ASSERT_TRUE(core_.waitForCalls(1));
    const auto& unit = proxy().connectedWith().get();
    EXPECT_EQ(unit->ip, "127.0.0.170");
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::telnet);
    EXPECT_EQ(core_.texts().front(), "connect 127.0.0.170 1 " + *unit->socketUUID);

    EXPECT_TRUE(model.connect(std::string("::1"), false));
    EXPECT_EQ(proxy().connectedWith().get()->connectMode, Machine::ConnexionMode::webSocket);
}
