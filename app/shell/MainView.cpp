/*
 * Stacks the gateway strip over the page area and fills that area with a centred placeholder of
 * icon and title. The constructor builds the whole tree. The strip has its own model, made from
 * the service that the view model holds.
 */
#include "shell/MainView.h"

#include "resources/AppResources.h"

#include "windowing/Accessibility.h"

#include "foundation/Strings.h"

#include <gtkmm/label.h>
#include <gtkmm/image.h>

namespace Sorvane::App {

// The strip is built on gatewayModel_, so the model is declared before it: it exists first and is
// destroyed after.
MainView::MainView(MainViewModel& viewModel, const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 1),
      viewModel_(viewModel),
      gatewayModel_(viewModel.sorvaneService),
      strip_(gatewayModel_, strings),
      page_(Gtk::Orientation::VERTICAL, 10)
{
    add_css_class("main-view");
    append(strip_);
    page_.add_css_class("page-area");
    // The size request is a floor; the expand flags let the page take all the room beyond it.
    page_.set_size_request(kPageMinimumWidth, kPageMinimumHeight);
    page_.set_hexpand(true);
    page_.set_vexpand(true);
    page_.set_valign(Gtk::Align::FILL);
    Platform::setAccessibleLabel(page_, strings.localized("Unit page"));
    // Until a unit's page is shown, the application's mark on the gradient.
    auto* mark = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 14);
    mark->set_valign(Gtk::Align::CENTER);
    mark->set_halign(Gtk::Align::CENTER);
    mark->set_vexpand(true);
    mark->add_css_class("placeholder");
    // Managed widgets belong to the container they are appended to, so no member keeps them.
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_resource(AppResources::imagePath("Icon-mac-64"));
    icon->set_pixel_size(112);
    icon->set_halign(Gtk::Align::CENTER);
    icon->set_opacity(0.92);
    Platform::setAccessibleLabel(*icon, strings.localized("Sorvane Remote"));
    mark->append(*icon);
    auto* title = Gtk::make_managed<Gtk::Label>(strings.localized("Sorvane Remote"));
    title->add_css_class("placeholder-title");
    mark->append(*title);
    page_.append(*mark);
    append(page_);
}

} // namespace Sorvane::App
