#pragma once

#include "remote/GatewayStatusView.h"

#include "viewmodels/GatewayStatusViewModel.h"
#include "viewmodels/MainViewModel.h"

#include <gtkmm/box.h>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The main window's content: the status strip of the gateways (25 points) over the unit's page (at least 512 by
// 384 points), on the window's dark gradient. Main thread only.
class MainView : public Gtk::Box {
public:
    static constexpr int kPageMinimumWidth = 512;
    static constexpr int kPageMinimumHeight = 384;

    MainView(MainViewModel& viewModel, const Platform::Strings& strings);

    MainViewModel& viewModel() noexcept { return viewModel_; }
    GatewayStatusView& strip() noexcept { return strip_; }
    // Where the unit's own page goes.
    Gtk::Box& pageArea() noexcept { return page_; }

private:
    MainViewModel& viewModel_;
    GatewayStatusViewModel gatewayModel_;
    GatewayStatusView strip_;
    Gtk::Box page_;
};

} // namespace Sorvane::App
