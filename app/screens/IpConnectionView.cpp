/*
 * Fills the IP connection form from a builder resource and ties it to the view model and the
 * preferences. Each edit of the address goes through targetMachineIp to canConnect, which decides
 * whether the connect button is enabled. Clicking that button or pressing Enter in the field leads
 * to connectToTypedAddress, and the dialog is dismissed only if the view model accepts. The
 * auto-connect box works apart from this, mirroring its preference in both directions.
 */
#include "screens/IpConnectionView.h"

#include "model/Prefs.h"

#include "windowing/Accessibility.h"
#include "windowing/SignalBlocker.h"

#include "foundation/Strings.h"

#include <gtkmm/label.h>

namespace Sorvane::App {

IpConnectionView::IpConnectionView(IpConnectionViewModel& viewModel, Prefs& prefs, std::function<void()> dismiss,
                                   const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      viewModel_(viewModel),
      prefs_(prefs),
      dismiss_(std::move(dismiss)),
      builder_("/org/sorvane/Remote/ui/ip-connection.ui"),
      address_(builder_.widget<Gtk::Entry>("address")),
      legacyMode_(builder_.widget<Gtk::CheckButton>("legacy-mode")),
      autoConnect_(builder_.widget<Gtk::CheckButton>("auto-connect")),
      cancel_(builder_.widget<Gtk::Button>("cancel")),
      connect_(builder_.widget<Gtk::Button>("connect"))
{
    append(builder_.widget<Gtk::Box>("root"));
    set_size_request(kWidth, -1);
    builder_.widget<Gtk::Label>("title").set_text(strings.localized("Connect to Sorvane"));
    auto& addressLabel = builder_.widget<Gtk::Label>("address-label");
    addressLabel.set_text(strings.localized("IP Address :"));
    addressLabel.set_mnemonic_widget(address_);
    address_.set_placeholder_text(strings.localized("Enter ip address..."));
    legacyMode_.set_label(strings.localized("Legacy mode"));
    builder_.widget<Gtk::Label>("legacy-note").set_text(strings.localized("(For machines up to 3.8 version)"));
    autoConnect_.set_label(strings.localized("Automatically connect"));
    cancel_.set_label(strings.localized("Cancel"));
    connect_.set_label(strings.localized("Connect"));

    // The starting values go in before any signal is connected, so filling them in runs none of
    // the handlers below.
    auto initial = IpConnectionViewModel::initialFrom(prefs_);
    // Without a starting address the field stays empty and shows its placeholder.
    if (initial.address)
        address_.set_text(*initial.address);
    legacyMode_.set_active(initial.legacyMode);

    address_.signal_changed().connect([this] { updateConnect(); });
    address_.signal_activate().connect([this] { connectToTypedAddress(); });
    cancel_.signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    connect_.signal_clicked().connect([this] { connectToTypedAddress(); });
    // The check box writes the setting at once, whether or not the user connects.
    autoConnectToggled_ = autoConnect_.signal_toggled().connect([this] { prefs_.autoConnect.set(autoConnect_.get_active()); });
    prefs_.autoConnect
        .subscribe([this](bool on) {
            // Blocking the toggled handler keeps a change that came from the preference from being
            // written back to it.
            const auto blocked = Platform::blockSignal(autoConnectToggled_);
            autoConnect_.set_active(on);
        })
        .store(cancellables_);
    // The address was set before signal_changed was connected, so the button's first state has to
    // be worked out here.
    updateConnect();
}

std::optional<std::string> IpConnectionView::targetMachineIp() const
{
    std::string text = address_.get_text();
    if (text.empty())
        return std::nullopt;
    return text;
}

void IpConnectionView::updateConnect()
{
    bool valid = IpConnectionViewModel::canConnect(targetMachineIp());
    connect_.set_sensitive(valid);
    // A valid address turns "Connect" into the default, accented action.
    if (valid) {
        connect_.remove_css_class("sheet-button");
        connect_.add_css_class("alert-button");
    } else {
        connect_.remove_css_class("alert-button");
        connect_.add_css_class("sheet-button");
    }
}

void IpConnectionView::connectToTypedAddress()
{
    // Enter in the field gets here even while the button is disabled, so the result of connect
    // decides: on false the dialog stays open with the typed text kept.
    if (!viewModel_.connect(targetMachineIp(), legacyMode_.get_active()))
        return;
    if (dismiss_)
        dismiss_();
}

} // namespace Sorvane::App
