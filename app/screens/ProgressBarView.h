#pragma once

#include "viewmodels/MachineUpdateProgressViewModel.h"

#include "windowing/Builder.h"

#include "foundation/Cancellable.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <functional>
#include <memory>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The progress sheet of a unit's software update: the application's icon, the unit's update message, a bar
// (moving while the progress cannot be measured), and "Cancel" while the update runs or "Close" once it ended.
// At least 400 by 90 points. Main thread only.
class ProgressBarView : public Gtk::Box {
public:
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 90;

    ProgressBarView(std::unique_ptr<MachineUpdateProgressViewModel> viewModel, std::function<void()> dismiss,
                    const Platform::Strings& strings);
    ~ProgressBarView() override;

    MachineUpdateProgressViewModel& viewModel() noexcept { return *viewModel_; }
    Gtk::Label& messageLabel() noexcept { return message_; }
    Gtk::ProgressBar& bar() noexcept { return bar_; }
    Gtk::Button& cancelButton() noexcept { return cancel_; }
    Gtk::Button& closeButton() noexcept { return close_; }
    bool isPulsing() const noexcept { return pulse_.connected(); }

private:
    void show(const ProgressSheetState& state);

    std::unique_ptr<MachineUpdateProgressViewModel> viewModel_;
    std::function<void()> dismiss_;
    Platform::Builder builder_;
    Gtk::Label& message_;
    Gtk::ProgressBar& bar_;
    Gtk::Button& cancel_;
    Gtk::Button& close_;
    sigc::connection pulse_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
