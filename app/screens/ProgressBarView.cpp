/*
 * Maps each state of an update's view model onto a message, a bar and two buttons. A state with a
 * measured progress sets the bar's fraction; one without starts a timer that pulses it. Cancelling
 * only asks the view model and leaves the sheet open, while closing calls the dismiss callback.
 */
#include "screens/ProgressBarView.h"

#include "resources/AppResources.h"

#include "windowing/Accessibility.h"

#include "foundation/Strings.h"

#include <glibmm/main.h>
#include <gtkmm/picture.h>

namespace Sorvane::App {

ProgressBarView::ProgressBarView(std::unique_ptr<MachineUpdateProgressViewModel> viewModel,
                                 std::function<void()> dismiss, const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      viewModel_(std::move(viewModel)),
      dismiss_(std::move(dismiss)),
      builder_("/org/sorvane/Remote/ui/progress-sheet.ui"),
      message_(builder_.widget<Gtk::Label>("message")),
      bar_(builder_.widget<Gtk::ProgressBar>("bar")),
      cancel_(builder_.widget<Gtk::Button>("cancel")),
      close_(builder_.widget<Gtk::Button>("close"))
{
    append(builder_.widget<Gtk::Box>("root"));
    set_size_request(kMinimumWidth, kMinimumHeight);
    builder_.widget<Gtk::Picture>("icon").set_resource(AppResources::imagePath("Icon-mac-64"));
    Platform::setAccessibleLabel(bar_, strings.localized("Update progress"));
    cancel_.set_label(strings.localized("Cancel"));
    close_.set_label(strings.localized("Close"));
    cancel_.signal_clicked().connect([this] { viewModel_->cancel(); });
    close_.signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    viewModel_->state.subscribe([this](const ProgressSheetState& state) { show(state); }).store(cancellables_);
}

ProgressBarView::~ProgressBarView()
{
    // A sigc connection does not disconnect when destroyed, and the timer's handler uses this, so
    // it must be stopped here.
    pulse_.disconnect();
}

void ProgressBarView::show(const ProgressSheetState& state)
{
    message_.set_text(state.message);
    if (state.progress) {
        pulse_.disconnect();
        bar_.set_fraction(*state.progress);
    } else if (!pulse_.connected()) {
        bar_.pulse();
        pulse_ = Glib::signal_timeout().connect(
            [this] {
                bar_.pulse();
                // Returning true keeps the timer going, at ten pulses a second.
                return true;
            },
            100);
    }
    cancel_.set_visible(state.showsCancel);
    cancel_.set_sensitive(state.cancelEnabled);
    close_.set_visible(state.showsClose);
}

} // namespace Sorvane::App
