#pragma once

#include "viewmodels/GatewayStatusViewModel.h"

#include "foundation/Cancellable.h"

#include <gtkmm/box.h>
#include <gtkmm/fixed.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/picture.h>
#include <gtkmm/spinner.h>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The thin status strip at the top of the main window: the proxy's last status text, a busy indicator while
// the unit connects or initialises, and the network, EUCON and USB-remote MIDI indicators. 25 points high.
// Main thread only.
class GatewayStatusView : public Gtk::Box {
public:
    static constexpr int kHeight = 25;

    GatewayStatusView(GatewayStatusViewModel& viewModel, const Platform::Strings& strings);

    Gtk::Label& messageLabel() noexcept { return message_; }
    Gtk::Spinner& progress() noexcept { return progress_; }
    Gtk::Picture& networkIndicator() noexcept { return network_; }
    Gtk::Image& euconIndicator() noexcept { return eucon_; }
    Gtk::Image& midiIndicator() noexcept { return midi_; }

private:
    void show(const GatewayStatus& status);

    GatewayStatusViewModel& viewModel_;
    const Platform::Strings& strings_;
    Gtk::Label message_;
    Gtk::Spinner progress_;
    // The fixed holds the picture at its own 17 by 12: a box would stretch it to the strip's height.
    Gtk::Fixed networkFrame_;
    Gtk::Picture network_;
    Gtk::Image eucon_;
    Gtk::Image midi_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
