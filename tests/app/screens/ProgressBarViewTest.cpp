/*
 * Checks the progress sheet and the backup sheet against properties set directly on a connected
 * unit. In the progress tests each change is read back from the widgets without running the main
 * loop, so the view has to follow within the setter. Clicks go the other way: cancel ends as a
 * call on the core, while close runs a callback that only counts.
 */
#include "screens/MachineBackupView.h"
#include "screens/ProgressBarView.h"

#include "ScreenFixture.h"

#include <limits>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

class ProgressBarViewTest : public Testing::ScreenFixture {
protected:
    ProgressBarView& make(const MachinePtr& unit)
    {
        auto& view = keep(std::make_unique<ProgressBarView>(std::make_unique<MachineUpdateProgressViewModel>(proxy(), unit),
                                                            [this] { ++dismissed_; }, Sorvane::Platform::Strings::english()));
        show(view);
        return view;
    }

    int dismissed_ = 0;
};

} // namespace

TEST_F(ProgressBarViewTest, AnUnmeasuredProgressPulsesAndHalfWayFillsHalf)
{
    auto unit = connectedUnit(41);
    unit->classId = Machine::HlxType::ostra;
    unit->isSoftwareUpdateInProgress.set(true);
    unit->softwareUpdateMessage.set("Sending the update to the unit… 50.00%");
    // A negative progress stands for an unmeasured one. The bar pulses although the message speaks
    // of 50.00%, so the number decides and not the text.
    unit->softwareUpdateProgress.set(-1.0f);
    auto& view = make(unit);
    EXPECT_TRUE(view.isPulsing());
    EXPECT_GE(view.get_width(), ProgressBarView::kMinimumWidth);
    EXPECT_GE(view.get_height(), ProgressBarView::kMinimumHeight);
    unit->softwareUpdateProgress.set(0.5f);
    EXPECT_FALSE(view.isPulsing());
    EXPECT_DOUBLE_EQ(view.bar().get_fraction(), 0.5);
    Rendering(*window_).save("progress-sheet");
    // Every ordered comparison with NaN is false, so a check for a value below zero does not catch
    // it. Coming from 0.5, the bar also has to go back from measured to pulsing.
    unit->softwareUpdateProgress.set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(view.isPulsing()) << "a progress that is not a number cannot be measured";
}

TEST_F(ProgressBarViewTest, CancelWaitsForTheUnitAndCloseTakesItsPlaceAtTheEnd)
{
    auto unit = connectedUnit(42);
    unit->classId = Machine::HlxType::ostra;
    unit->isSoftwareUpdateInProgress.set(true);
    unit->isUpdatesCancellable.set(false);
    auto& view = make(unit);
    EXPECT_TRUE(view.cancelButton().get_visible());
    EXPECT_FALSE(view.cancelButton().get_sensitive());
    EXPECT_FALSE(view.closeButton().get_visible());
    // Visibility and sensitivity are separate here: the button is shown from the start and this
    // flag only decides whether it can be pressed.
    unit->isUpdatesCancellable.set(true);
    EXPECT_TRUE(view.cancelButton().get_sensitive());
    core_.clear();
    click(view.cancelButton());
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"cancelUpdates 42"}));
    EXPECT_EQ(dismissed_, 0) << "the sheet stays up";
    // Cancelling is only a request to the core, so the test now plays the unit's answer. Clearing
    // the progress flag is what swaps "Cancel" for "Close".
    unit->softwareUpdateMessage.set("The installation was cancelled.");
    unit->isSoftwareUpdateInProgress.set(false);
    EXPECT_FALSE(view.cancelButton().get_visible());
    EXPECT_TRUE(view.closeButton().get_visible());
    EXPECT_EQ(view.messageLabel().get_text(), "The installation was cancelled.");
    click(view.closeButton());
    EXPECT_EQ(dismissed_, 1);
}

TEST_F(ProgressBarViewTest, TheBackupSheetShowsTheUnitsBackup)
{
    auto unit = connectedUnit();
    // Set before the view exists, so this checks the opening state. The backup model is given the
    // proxy alone and has to find the unit through it.
    unit->backupMessage.set("Saving the unit's configuration…");
    unit->backupProgress.set(0.4f);
    int closed = 0;
    auto& backup = keep(std::make_unique<MachineBackupView>(std::make_unique<MachineBackupViewModel>(proxy()),
                                                            [&] { ++closed; }, Sorvane::Platform::Strings::english()));
    show(backup);
    EXPECT_EQ(backup.get_width(), MachineBackupView::kWidth);
    EXPECT_EQ(backup.get_height(), MachineBackupView::kHeight);
    // 0.4f widened to double is about 0.400000006, hence the tolerance; the 0.5 of the progress
    // test is exact in both types.
    EXPECT_NEAR(backup.bar().get_fraction(), 0.4, 1e-6);
    EXPECT_EQ(backup.messageLabel().get_text(), "Saving the unit's configuration…");
    Rendering(*window_).save("backup-sheet");
    click(backup.closeButton());
    EXPECT_EQ(closed, 1);
}
