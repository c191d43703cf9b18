#pragma once

#include "viewmodels/SelfUpdateViewModel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <functional>

namespace Sorvane::Platform {
class IDialogs;
}

namespace Sorvane::App {

// The message after a check for a newer version of the application: its title and text, the new release's
// notes, and a button that opens the release page in the user's browser. 440 points wide. Main thread only.
class SelfUpdateView : public Gtk::Box {
public:
    static constexpr int kWidth = 440;

    SelfUpdateView(SelfUpdateViewModel viewModel, Platform::IDialogs& dialogs, std::function<void()> dismiss);

    Gtk::Button& actionButton() noexcept { return action_; }
    Gtk::Button& cancelButton() noexcept { return cancel_; }

private:
    SelfUpdateViewModel viewModel_;
    Platform::IDialogs& dialogs_;
    std::function<void()> dismiss_;
    Gtk::Label title_;
    Gtk::Label message_;
    Gtk::TextView notes_;
    Gtk::Box buttons_;
    Gtk::Button cancel_;
    Gtk::Button action_;
};

} // namespace Sorvane::App
