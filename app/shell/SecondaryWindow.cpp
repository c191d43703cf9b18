/*
 * Builds a secondary window from its kind: sizeOf() gives the size and whether it is fixed, and a
 * second switch picks the flag and the title bar changes. Mapping the window sets the flag,
 * unmapping or destroying it clears the flag. For kinds without a flag, such as help, setShowing()
 * does nothing.
 */
#include "shell/SecondaryWindow.h"

#include "viewmodels/ViewStateFlags.h"

#include "windowing/WindowChrome.h"

#include "foundation/Strings.h"

namespace Sorvane::App {

SecondaryWindow::Size SecondaryWindow::sizeOf(AppWindow window) noexcept
{
    switch (window) {
    case AppWindow::usbRemote:
    case AppWindow::vnc: return {1280, 768, true};
    case AppWindow::remoteCommand: return {365, 580, true};
    case AppWindow::help: return {768, 512, false};
    case AppWindow::meters: return {720, 360, false};
    // The main window has no entry of its own and gets the 512 by 384 fallback below.
    case AppWindow::main: break;
    }
    return {512, 384, false};
}

SecondaryWindow::SecondaryWindow(AppWindow window, ViewStateFlags& flags, const Platform::Strings& strings)
    : kind_(window), content_(Gtk::Orientation::VERTICAL)
{
    add_css_class("secondary-window");
    set_title(strings.localized(titleKeyOf(window)));
    Platform::headerBarOf(*this);
    auto size = sizeOf(window);
    // The request is a lower bound. Help starts at 768 by 512 and can grow, but does not go below
    // that; remoteCommand stays at 365 by 580 because it is also made not resizable.
    content_.set_size_request(size.width, size.height);
    content_.set_hexpand(true);
    content_.set_vexpand(true);
    content_.add_css_class("secondary-content");
    set_child(content_);
    if (size.fixed) {
        set_resizable(false);
    } else {
        set_default_size(size.width, size.height);
    }
    switch (window) {
    case AppWindow::vnc: flag_ = &flags.showingVNCView; break;
    case AppWindow::meters:
        flag_ = &flags.showingAudioMetersView;
        Platform::setZoomButtonEnabled(*this, false);
        Platform::setTitlebarTransparent(*this);
        Platform::setTitleHidden(*this);
        break;
    case AppWindow::remoteCommand:
        flag_ = &flags.showingRemoteCommandView;
        Platform::setZoomButtonEnabled(*this, false);
        Platform::setTitlebarTransparent(*this);
        Platform::setTitleHidden(*this);
        Platform::setResizable(*this, false);
        break;
    default: break;
    }
    signal_map().connect([this] { setShowing(true); });
    signal_unmap().connect([this] { setShowing(false); });
}

SecondaryWindow::~SecondaryWindow()
{
    // Clears the flag if the window is destroyed while still on screen. The flags object must
    // therefore outlive the window.
    setShowing(false);
}

void SecondaryWindow::setShowing(bool showing)
{
    // Skips the write when the value is already right, as when the destructor follows an unmap.
    if (flag_ != nullptr && flag_->get() != showing)
        flag_->set(showing);
}

} // namespace Sorvane::App
