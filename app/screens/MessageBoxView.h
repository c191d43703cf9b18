#pragma once

#include "viewmodels/IMessageBoxViewModel.h"

#include "windowing/Builder.h"

#include "foundation/Cancellable.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/linkbutton.h>

#include <functional>
#include <memory>

namespace Sorvane::Platform {
class IDialogs;
class Strings;
} // namespace Sorvane::Platform

namespace Sorvane::App {

// The application's message box: a title, a message, an optional "Release Notes" link and up to two buttons,
// all from its view model. The cancel button only closes; the action button performs the model's action, then
// closes. 400 by 150 points, 175 with the link. Main thread only.
class MessageBoxView : public Gtk::Box {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 150;
    static constexpr int kHeightWithNotes = 175;

    MessageBoxView(std::unique_ptr<IMessageBoxViewModel> viewModel, std::function<void()> dismiss,
                   Platform::IDialogs& dialogs, const Platform::Strings& strings);

    IMessageBoxViewModel& viewModel() noexcept { return *viewModel_; }
    Gtk::Button& cancelButton() noexcept { return cancel_; }
    Gtk::Button& actionButton() noexcept { return action_; }
    Gtk::LinkButton& releaseNotesLink() noexcept { return releaseNotes_; }

    // Whether a release-notes text is an address the link may open.
    static bool isLinkAddress(const std::string& text);

private:
    void refresh();

    std::unique_ptr<IMessageBoxViewModel> viewModel_;
    std::function<void()> dismiss_;
    Platform::IDialogs& dialogs_;
    Platform::Builder builder_;
    Gtk::Label& title_;
    Gtk::Label& message_;
    Gtk::LinkButton& releaseNotes_;
    Gtk::Button& cancel_;
    Gtk::Button& action_;
    // Last: ends before the widgets go.
    Platform::Cancellable observation_;
};

} // namespace Sorvane::App
