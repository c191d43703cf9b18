/*
 * Shows a backup's state in a message label and a bar. Each state from the view model overwrites
 * both, and the close button calls the dismiss callback without telling the view model anything.
 */
#include "screens/MachineBackupView.h"

#include "resources/AppResources.h"

#include "windowing/Accessibility.h"

#include "foundation/Strings.h"

#include <gtkmm/image.h>

namespace Sorvane::App {

MachineBackupView::MachineBackupView(std::unique_ptr<MachineBackupViewModel> viewModel, std::function<void()> dismiss,
                                     const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      viewModel_(std::move(viewModel)),
      dismiss_(std::move(dismiss)),
      builder_("/org/sorvane/Remote/ui/backup-sheet.ui"),
      message_(builder_.widget<Gtk::Label>("message")),
      bar_(builder_.widget<Gtk::ProgressBar>("bar")),
      close_(builder_.widget<Gtk::Button>("close"))
{
    append(builder_.widget<Gtk::Box>("root"));
    set_size_request(kWidth, kHeight);
    builder_.widget<Gtk::Image>("icon").set_from_icon_name(AppResources::symbolName("xmark.circle"));
    Platform::setAccessibleLabel(bar_, strings.localized("Backup progress"));
    close_.set_label(strings.localized("Close"));
    close_.signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    // The handler captures this, so the subscription is kept in cancellables_ and must not outlive
    // the view.
    viewModel_->state
        .subscribe([this](const BackupSheetState& state) {
            message_.set_text(state.message);
            // GTK takes a fraction from 0 to 1, so a progress of 0.25 fills a quarter of the bar.
            bar_.set_fraction(state.progress);
        })
        .store(cancellables_);
}

} // namespace Sorvane::App
