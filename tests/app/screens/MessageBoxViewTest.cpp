/*
 * Checks how the message box lays itself out and answers clicks for a given view model. All but
 * the last test feed it a stub whose fields choose the texts, the buttons and the notes address,
 * then read sizes, visibility and positions from the widgets. The last one puts the real update
 * model on a connected unit and follows the box while the unit's properties change. The view owns
 * its model, so a stub has to be filled in before it is handed over.
 */
#include "screens/MessageBoxView.h"

#include "viewmodels/MachineUpdateStatusViewModel.h"

#include "FakeDialogs.h"
#include "ScreenFixture.h"

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;

namespace {

// Answers from plain fields, whose defaults give a box with both buttons and no release notes. It
// has no means of telling the view about a change, so the fields must be set before make().
class StubMessageBox final : public IMessageBoxViewModel {
public:
    std::string title_ = "Connection lost";
    std::string message_ = "The unit closed the connection.";
    bool action_ = true;
    bool cancel_ = true;
    std::optional<std::string> notes_;
    // A count and not a flag, so that an action run twice by one click would show.
    int performed = 0;

    std::string title() const override { return title_; }
    std::string message() const override { return message_; }
    std::string actionLabel() const override { return "Reconnect"; }
    std::string cancelLabel() const override { return "Cancel"; }
    bool showsActionButton() const override { return action_; }
    bool showsCancelButton() const override { return cancel_; }
    std::optional<std::string> releaseNotesUrl() const override { return notes_; }
    void performAction() override { ++performed; }
};

class MessageBoxViewTest : public Testing::ScreenFixture {
protected:
    // The model passes to the view and the view to the fixture's kept list, so the returned
    // reference stays good until TearDown.
    MessageBoxView& make(std::unique_ptr<IMessageBoxViewModel> model)
    {
        auto& view = keep(std::make_unique<MessageBoxView>(std::move(model), [this] { ++dismissed_; }, dialogs_, strings_));
        show(view);
        return view;
    }

    // Members outlive TearDown, where the view is destroyed, so whatever the view holds of them
    // stays valid as long as it does.
    Testing::FakeDialogs dialogs_;
    int dismissed_ = 0;
};

} // namespace

TEST_F(MessageBoxViewTest, WithoutReleaseNotesTheBoxIs400By150AndTheLinkIsGone)
{
    auto& view = make(std::make_unique<StubMessageBox>());
    EXPECT_EQ(view.get_width(), 400);
    EXPECT_EQ(view.get_height(), 150);
    EXPECT_FALSE(view.releaseNotesLink().get_visible());
    auto cancel = boundsIn(view.cancelButton(), view);
    auto action = boundsIn(view.actionButton(), view);
    EXPECT_LT(cancel.origin.x, action.origin.x) << "cancel stands left of the action";
    // The button's right edge is its x plus its width: in a box 400 wide with a margin of 16 it
    // has to land at 384, give or take one pixel.
    EXPECT_NEAR(action.origin.x + action.size.width, 400 - 16, 1.0) << "the buttons sit at the trailing edge";
    Rendering(*window_).save("message-box");
}

TEST_F(MessageBoxViewTest, ReleaseNotesMakeItTallerAndOpenInTheBrowser)
{
    auto model = std::make_unique<StubMessageBox>();
    model->notes_ = "https://example.org/notes/4.3.html";
    auto& view = make(std::move(model));
    EXPECT_EQ(view.get_height(), 175);
    ASSERT_TRUE(view.releaseNotesLink().get_visible());
    EXPECT_EQ(view.releaseNotesLink().get_label(), "Release Notes");
    // The signal returns a gboolean, so emitting it needs a variable to receive the answer. The
    // address recorded by the fake dialogs is what proves that the link was followed.
    gboolean handled = FALSE;
    g_signal_emit_by_name(view.releaseNotesLink().gobj(), "activate-link", &handled);
    EXPECT_EQ(dialogs_.opened, (std::vector<std::string>{"https://example.org/notes/4.3.html"}));
    Rendering(*window_).save("message-box-release-notes");
}

TEST_F(MessageBoxViewTest, NotesThatAreNoWebAddressShowNoLinkButKeepTheHeight)
{
    auto model = std::make_unique<StubMessageBox>();
    // The height depends on notes being given at all, the link on their being a web address: this
    // one still makes the box 175 high instead of 150, with the link hidden.
    model->notes_ = "file:///etc/passwd";
    auto& view = make(std::move(model));
    EXPECT_FALSE(view.releaseNotesLink().get_visible());
    EXPECT_EQ(view.get_height(), 175);
}

TEST_F(MessageBoxViewTest, TheActionRunsOnceBeforeTheBoxClosesAndCancelOnlyCloses)
{
    auto model = std::make_unique<StubMessageBox>();
    // Taken before the move, as the unique_ptr is empty afterwards. The view keeps the stub alive
    // while the test reads its count.
    auto* stub = model.get();
    auto& view = make(std::move(model));
    // The callback leaves the window open, so one view can take both clicks: cancel brings the
    // count to 1, the action to 2.
    click(view.cancelButton());
    EXPECT_EQ(stub->performed, 0);
    EXPECT_EQ(dismissed_, 1);
    click(view.actionButton());
    EXPECT_EQ(stub->performed, 1);
    EXPECT_EQ(dismissed_, 2);
}

TEST_F(MessageBoxViewTest, OnlyTheActionButtonSitsAtTheTrailingEdge)
{
    auto model = std::make_unique<StubMessageBox>();
    model->cancel_ = false;
    auto& view = make(std::move(model));
    EXPECT_FALSE(view.cancelButton().get_visible());
    auto action = boundsIn(view.actionButton(), view);
    // The same 384 as with two buttons: a hidden cancel button must not shift the action.
    EXPECT_NEAR(action.origin.x + action.size.width, 400 - 16, 1.0);
}

TEST_F(MessageBoxViewTest, AUnitsUpdateStatusFollowsItsReports)
{
    auto unit = connectedUnit(31);
    unit->classId = Machine::HlxType::ostra;
    unit->systemRelease = "4.2.0";
    // The offered version equals the installed one and no notes are set, which gives a single "OK"
    // and the lower height of 150.
    unit->isSoftwareUpdateUpToDate.set(true);
    unit->newSoftwareVersion.set(std::string("4.2.0"));
    const auto& english = Sorvane::Platform::Strings::english();
    auto& view = make(std::make_unique<MachineUpdateStatusViewModel>(proxy(), unit, english));
    EXPECT_EQ(view.actionButton().get_label(), "OK");
    EXPECT_FALSE(view.cancelButton().get_visible());
    EXPECT_EQ(view.get_height(), 150);
    Rendering(*window_).save("message-box-unit-up-to-date");

    unit->newSoftwareVersionReleaseNotesUrl.set(std::string("https://example.org/4.3"));
    unit->newSoftwareVersion.set(std::string("4.3.0"));
    unit->isSoftwareUpdateAvailable.set(true);
    unit->isSoftwareUpdateUpToDate.set(false);
    // A new height shows only once GTK has laid the window out again, so the main loop has to run
    // before the box measures 175.
    Sorvane::Testing::pumpUntil([&] { return view.get_height() == 175; });
    EXPECT_EQ(view.actionButton().get_label(), "Download and Install");
    EXPECT_TRUE(view.cancelButton().get_visible());
    EXPECT_TRUE(view.releaseNotesLink().get_visible());
    Rendering(*window_).save("message-box-unit-update");
    unit->isSoftwareUpdateDownloaded.set(true);
    // Read without running the main loop: the label has to change within the call that sets the
    // property.
    EXPECT_EQ(view.actionButton().get_label(), "Install");
    core_.clear();
    click(view.actionButton());
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"startUpdate 127.0.0.130 31 1 0 0"}));
}
