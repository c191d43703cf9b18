/*
 * Declares a view that owns its view model and builder and holds plain references to the builder's
 * widgets.
 */
#pragma once

#include "viewmodels/MachineBackupViewModel.h"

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

// The backup sheet: the connected unit's backup message and progress, and "Close". 320 by 100 points.
// Main thread only.
class MachineBackupView : public Gtk::Box {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 100;

    MachineBackupView(std::unique_ptr<MachineBackupViewModel> viewModel, std::function<void()> dismiss,
                      const Platform::Strings& strings);

    Gtk::Label& messageLabel() noexcept { return message_; }
    Gtk::ProgressBar& bar() noexcept { return bar_; }
    Gtk::Button& closeButton() noexcept { return close_; }

private:
    std::unique_ptr<MachineBackupViewModel> viewModel_;
    std::function<void()> dismiss_;
    // Stays ahead of the widget references: members are initialized in declaration order, and
    // those references are fetched from it.
    Platform::Builder builder_;
    Gtk::Label& message_;
    Gtk::ProgressBar& bar_;
    Gtk::Button& close_;
    // Stays last so that it is destroyed first, while the widgets and the view model its handler
    // depends on still exist.
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
