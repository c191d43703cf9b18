/*
 * Builds a fixed sheet in code, stacking a title, an empty list box and a cancel button that calls
 * the dismiss callback.
 */
#include "screens/NetworkConnectionView.h"

#include "foundation/Strings.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace Sorvane::App {

NetworkConnectionView::NetworkConnectionView(std::function<void()> dismiss, const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), dismiss_(std::move(dismiss))
{
    // GTK leaves margins out of a size request, so with 10 on each side the sheet takes at least
    // 620 by 440.
    set_size_request(kWidth, kHeight);
    set_margin(10);
    add_css_class("network-connection");
    auto* title = Gtk::make_managed<Gtk::Label>(strings.localized("Sorvane units on local network:"));
    title->set_xalign(0);
    append(*title);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    // The list takes the spare height, which keeps the button at the bottom edge.
    list->set_vexpand(true);
    list->add_css_class("unit-list");
    append(*list);
    auto* cancel = Gtk::make_managed<Gtk::Button>(strings.localized("Cancel"));
    cancel->add_css_class("sheet-button");
    cancel->set_halign(Gtk::Align::CENTER);
    cancel->signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    append(*cancel);
}

} // namespace Sorvane::App
