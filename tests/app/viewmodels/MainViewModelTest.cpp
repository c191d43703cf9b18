/*
 * Checks when the main view model raises and clears its update progress sheet. The model watches
 * the proxy's connected unit and that unit's update flag, and keeps a value of its own. That value
 * is latched: the flag going true raises it, while the flag going false leaves it as it is.
 * Replacing the connected unit must move the watch to the new one.
 */
#include "viewmodels/MainViewModel.h"
#include "viewmodels/ViewStateFlags.h"

#include "bridge/SorvaneServiceProxyDemo.h"

#include "ProxyFixture.h"

using namespace Sorvane::App;

namespace {

class MainViewModelTest : public Testing::ProxyFixture {
protected:
    // Kept in the fixture so that it outlives the models in the test bodies, which are handed one
    // of its members.
    ViewStateFlags flags_;
};

} // namespace

TEST_F(MainViewModelTest, TheDemoProxyNeverRaisesTheProgressSheet)
{
    SorvaneServiceProxyDemo demo;
    auto unit = Machine::make("127.0.0.160", Machine::ConnexionMode::webSocket);
    unit->isSoftwareUpdateInProgress.set(true);
    demo.connectedWith().set(unit);
    MainViewModel model(demo, flags_.showingNetworkConnexion);
    // Set once before the model exists and again after, so both the first reading and a later
    // report are covered.
    unit->isSoftwareUpdateInProgress.set(true);
    EXPECT_FALSE(model.updateInProgress.get());
}

TEST_F(MainViewModelTest, AUnitAlreadyUpdatingRaisesTheSheetAtOnceAndItStaysWhenTheUpdateEnds)
{
    auto unit = connectedUnit();
    unit->isSoftwareUpdateInProgress.set(true);
    MainViewModel model(proxy(), flags_.showingNetworkConnexion);
    EXPECT_TRUE(model.updateInProgress.get());
    unit->isSoftwareUpdateInProgress.set(false);
    EXPECT_TRUE(model.updateInProgress.get()) << "only a disconnect or the sheet itself clears it";
    model.dismissProgress();
    EXPECT_FALSE(model.updateInProgress.get());
    unit->isSoftwareUpdateInProgress.set(true);
    EXPECT_TRUE(model.updateInProgress.get());
}

TEST_F(MainViewModelTest, AnotherUnitDropsTheFirstAndADisconnectClosesTheSheet)
{
    auto first = connectedUnit();
    MainViewModel model(proxy(), flags_.showingNetworkConnexion);
    auto second = Machine::make("127.0.0.161", Machine::ConnexionMode::webSocket);
    proxy().connectedWith().set(second);
    first->isSoftwareUpdateInProgress.set(true);
    EXPECT_FALSE(model.updateInProgress.get()) << "reports of the unit left behind no longer count";
    second->isSoftwareUpdateInProgress.set(true);
    EXPECT_TRUE(model.updateInProgress.get());
    proxy().connectedWith().set(Machine::noMachine());
    EXPECT_FALSE(model.updateInProgress.get());
}
