/*
 * Checks three displays that are derived from a unit's observable state: the update sheet, the
 * gateway status strip and the backup sheet. The update sheet and the strip each have a static
 * function that maps plain input to a display state, and tables of cases pin that mapping down.
 * The other tests build a live view model, change the unit or the proxy, and read the state again
 * at once. No waiting is needed there except for the cancel command, which reaches the core
 * separately.
 */
#include "viewmodels/GatewayStatusViewModel.h"
#include "viewmodels/MachineBackupViewModel.h"
#include "viewmodels/MachineUpdateProgressViewModel.h"

#include "ProxyFixture.h"

#include <cmath>
#include <limits>

using namespace Sorvane::App;

using ProgressAndStatusTest = Testing::ProxyFixture;

TEST_F(ProgressAndStatusTest, TheProgressSheetFollowsTheUnitsUpdateState)
{
    struct Case {
        const char* name;
        bool running;
        float software;
        float progress;
        bool cancellable;
        std::optional<double> bar;
        bool showsCancel;
        bool cancelEnabled;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bar has no value when the progress is negative or not a number, whether or not the
    // update still runs. Cancel is shown while the update runs and is enabled only if the unit
    // also allows it: the last ended case with a progress left is cancellable, yet both of its
    // cancel columns are false.
    const Case cases[] = {
        {"running, cannot be measured", true, -1.0f, -1.0f, true, std::nullopt, true, true},
        {"running, half way", true, 0.5f, 0.5f, true, 0.5, true, true},
        {"running, not cancellable now", true, 0.2f, 0.2f, false, 0.2, true, false},
        {"running, not a number", true, nan, nan, true, std::nullopt, true, true},
        {"ended with a progress left", false, 1.0f, 1.0f, true, 1.0, false, false},
        {"ended, never started", false, 0.0f, 0.0f, false, 0.0, false, false},
        {"ended, progress not a number", false, nan, nan, false, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        Machine unit("127.0.0.162", Machine::ConnexionMode::webSocket);
        unit.isSoftwareUpdateInProgress.set(c.running);
        unit.softwareUpdateProgress.set(c.software); // also sets updatesProgress
        // Must come after the software progress, which would otherwise overwrite the value of this
        // case.
        unit.updatesProgress.set(c.progress);
        unit.isUpdatesCancellable.set(c.cancellable);
        auto sheet = MachineUpdateProgressViewModel::stateOf(unit);
        // Stops the test on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(sheet.progress.has_value(), c.bar.has_value()) << c.name;
        if (c.bar) {
            // A tolerance is needed because the unit holds a float and the sheet a double: 0.2f
            // widens to about 0.200000003, not 0.2.
            EXPECT_NEAR(*sheet.progress, *c.bar, 1e-6) << c.name;
        }
        EXPECT_EQ(sheet.showsCancel, c.showsCancel) << c.name;
        EXPECT_EQ(sheet.cancelEnabled, c.cancelEnabled) << c.name;
        EXPECT_EQ(sheet.showsClose, !c.showsCancel) << c.name;
    }
}

TEST_F(ProgressAndStatusTest, CancelLeavesTheSheetToTheUnitsNextReport)
{
    auto unit = connectedUnit(21);
    unit->classId = Machine::HlxType::ostra;
    unit->isSoftwareUpdateInProgress.set(true);
    unit->isUpdatesCancellable.set(true);
    unit->softwareUpdateMessage.set("Downloading");
    MachineUpdateProgressViewModel model(proxy(), unit);
    EXPECT_EQ(model.state.get().message, "Downloading");
    model.cancel();
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"cancelUpdates 21"}));
    // Sending the cancel changes nothing on the sheet. It keeps its cancel button until the unit
    // itself reports that the update has ended.
    EXPECT_TRUE(model.state.get().showsCancel);
    unit->softwareUpdateMessage.set("Cancelled");
    unit->isSoftwareUpdateInProgress.set(false);
    EXPECT_EQ(model.state.get().message, "Cancelled");
    EXPECT_TRUE(model.state.get().showsClose);
    EXPECT_FALSE(model.state.get().showsCancel);
}

TEST_F(ProgressAndStatusTest, TheStripShowsTheLinksAndTheBusyIndicator)
{
    using Tint = GatewayStatus::Tint;
    struct Case {
        const char* name;
        GatewayStatus::Inputs in;
        bool progress;
        bool network;
        Tint eucon;
        Tint midi;
    };
    // The inputs are filled by position. Progress shows while connecting, or when connected but
    // not yet initialised; the network light needs the connection itself, so it stays off while
    // connecting. MIDI is blue with the network flag and takes the solo colour without it, and the
    // network flag alone lights nothing.
    const Case cases[] = {
        {"no unit", {"", false, false, false, false, false, false}, false, false, Tint::none, Tint::none},
        {"connecting", {"", false, false, false, true, false, false}, true, false, Tint::none, Tint::none},
        {"connected, initialising", {"", false, false, false, false, true, false}, true, true, Tint::none, Tint::none},
        {"initialised, whatever the text", {"Connecting…", false, false, false, false, true, true}, false, true,
         Tint::none, Tint::none},
        {"EUCON loaded", {"", true, false, false, false, false, false}, false, false, Tint::brandBlue, Tint::none},
        {"MIDI and network", {"", false, true, true, false, false, false}, false, false, Tint::none, Tint::brandBlue},
        {"MIDI alone", {"", false, true, false, false, false, false}, false, false, Tint::none, Tint::statusSolo},
        {"network alone", {"", false, false, true, false, false, false}, false, false, Tint::none, Tint::none},
    };
    for (const auto& c : cases) {
        auto status = GatewayStatus::of(c.in);
        EXPECT_EQ(status.showsProgress, c.progress) << c.name;
        EXPECT_EQ(status.networkOn, c.network) << c.name;
        EXPECT_EQ(status.eucon, c.eucon) << c.name;
        EXPECT_EQ(status.midi, c.midi) << c.name;
        EXPECT_EQ(status.message, c.in.message) << c.name;
    }
}

TEST_F(ProgressAndStatusTest, TheStripFollowsTheProxyAndEachNewUnit)
{
    // Built before a unit is connected, so the model has to pick up the unit from the proxy's
    // change.
    GatewayStatusViewModel model(proxy());
    EXPECT_FALSE(model.status.get().networkOn);
    auto unit = connectedUnit();
    EXPECT_TRUE(model.status.get().networkOn);
    EXPECT_TRUE(model.status.get().showsProgress);
    EXPECT_EQ(model.status.get().message, "SRMessageAttemptingConnection 127.0.0.130");
    unit->isInitialized.set(true);
    EXPECT_FALSE(model.status.get().showsProgress);
    proxy().isRemoteMIDIConnected().set(true);
    EXPECT_EQ(model.status.get().midi, GatewayStatus::Tint::statusSolo);
    proxy().connectedWith().set(Machine::noMachine());
    unit->isConnecting.set(true);
    EXPECT_FALSE(model.status.get().showsProgress) << "the unit left behind no longer counts";
    EXPECT_FALSE(model.status.get().networkOn);
}

TEST_F(ProgressAndStatusTest, TheBackupSheetFollowsTheConnectedUnit)
{
    MachineBackupViewModel model(proxy());
    auto unit = connectedUnit();
    unit->backupMessage.set("Saving the configuration");
    unit->backupProgress.set(0.25f);
    EXPECT_EQ(model.state.get().message, "Saving the configuration");
    // An exact comparison works here because 0.25 has the same value as a float and as a double.
    EXPECT_DOUBLE_EQ(model.state.get().progress, 0.25);
    unit->backupProgress.set(std::numeric_limits<float>::quiet_NaN());
    // A progress that is not a number becomes zero here, whereas the update sheet leaves its bar
    // without a value.
    EXPECT_DOUBLE_EQ(model.state.get().progress, 0.0);
}
