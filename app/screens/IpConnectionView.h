#pragma once

#include "viewmodels/IpConnectionViewModel.h"

#include "windowing/Builder.h"

#include "foundation/Cancellable.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <string>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

class Prefs;

// The IP connection dialog: an address field, "Legacy mode" (telnet) against the WebSocket protocol, the
// "Automatically connect" setting, "Cancel" and "Connect" (offered for a valid address only). 380 points wide.
// Main thread only.
class IpConnectionView : public Gtk::Box {
public:
    static constexpr int kWidth = 380;

    IpConnectionView(IpConnectionViewModel& viewModel, Prefs& prefs, std::function<void()> dismiss,
                     const Platform::Strings& strings);

    Gtk::Entry& addressField() noexcept { return address_; }
    Gtk::CheckButton& legacyModeBox() noexcept { return legacyMode_; }
    Gtk::CheckButton& autoConnectBox() noexcept { return autoConnect_; }
    Gtk::Button& cancelButton() noexcept { return cancel_; }
    Gtk::Button& connectButton() noexcept { return connect_; }

    // The typed address; none while the field is empty.
    std::optional<std::string> targetMachineIp() const;

private:
    void updateConnect();
    void connectToTypedAddress();

    IpConnectionViewModel& viewModel_;
    Prefs& prefs_;
    std::function<void()> dismiss_;
    Platform::Builder builder_;
    Gtk::Entry& address_;
    Gtk::CheckButton& legacyMode_;
    Gtk::CheckButton& autoConnect_;
    Gtk::Button& cancel_;
    Gtk::Button& connect_;
    sigc::connection autoConnectToggled_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
