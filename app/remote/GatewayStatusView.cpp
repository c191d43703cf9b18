/*
 * Builds a horizontal strip of message, spinner and three indicators, then keeps it in step with
 * the view model's status. The constructor lays out the widgets once and subscribes to the status;
 * from then on show() rewrites every changing part from the one value it is given, so no earlier
 * state has to be remembered. The view model and the strings are held by reference and must
 * outlive the view.
 */
#include "remote/GatewayStatusView.h"

#include "resources/AppResources.h"

#include "windowing/Accessibility.h"

#include "foundation/Strings.h"

namespace Sorvane::App {

namespace {

// Both classes are removed first, so a widget carries at most one tint and a change from brandBlue
// to statusSolo leaves no trace of the first. Any other value leaves the widget untinted.
void tint(Gtk::Widget& widget, GatewayStatus::Tint tint)
{
    widget.remove_css_class("tinted-brand");
    widget.remove_css_class("tinted-solo");
    if (tint == GatewayStatus::Tint::brandBlue)
        widget.add_css_class("tinted-brand");
    else if (tint == GatewayStatus::Tint::statusSolo)
        widget.add_css_class("tinted-solo");
}

} // namespace

GatewayStatusView::GatewayStatusView(GatewayStatusViewModel& viewModel, const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), viewModel_(viewModel), strings_(strings)
{
    add_css_class("gateway-strip");
    set_size_request(-1, kHeight);
    set_hexpand(true);
    set_valign(Gtk::Align::START);
    Platform::setAccessibleLabel(*this, strings.localized("Status"));

    auto* lead = Gtk::make_managed<Gtk::Box>();
    // The box adds its spacing of 8 after this spacer, so 62 + 8 puts the message 70 from the left
    // edge.
    lead->set_size_request(70 - 8, -1);
    append(*lead);
    message_.add_css_class("status-message");
    // Lets a long message shorten with an ellipsis rather than force the strip wider.
    message_.set_ellipsize(Pango::EllipsizeMode::END);
    message_.set_xalign(0);
    message_.set_valign(Gtk::Align::CENTER);
    append(message_);
    progress_.set_size_request(8, 8);
    progress_.set_valign(Gtk::Align::CENTER);
    Platform::setAccessibleLabel(progress_, strings.localized("Connecting"));
    append(progress_);
    // Takes up the spare width, which pushes the indicators to the right end.
    auto* flexible = Gtk::make_managed<Gtk::Box>();
    flexible->set_hexpand(true);
    append(*flexible);

    network_.set_size_request(17, 12);
    // Without this the picture would ask for at least its image's own size; with FILL the image is
    // stretched to the requested size whatever its proportions.
    network_.set_can_shrink(true);
    network_.set_content_fit(Gtk::ContentFit::FILL);
    networkFrame_.put(network_, 0, 0);
    Platform::setAccessibleLabel(networkFrame_, strings.localized("Network link"));
    networkFrame_.set_valign(Gtk::Align::CENTER);
    append(networkFrame_);
    eucon_.set_from_icon_name(AppResources::symbolName("e.square"));
    eucon_.set_valign(Gtk::Align::CENTER);
    append(eucon_);
    midi_.set_from_icon_name(AppResources::symbolName("ipod"));
    midi_.set_valign(Gtk::Align::CENTER);
    append(midi_);
    // Zero wide, yet it still earns the box's spacing, which leaves a margin of 8 after the last
    // indicator.
    auto* trail = Gtk::make_managed<Gtk::Box>();
    trail->set_size_request(0, -1);
    append(*trail);

    // Subscribed last, when the widgets show() writes to are in place. cancellables_ is also the
    // last member, so it is destroyed before those widgets.
    viewModel_.status.subscribe([this](const GatewayStatus& status) { show(status); }).store(cancellables_);
}

void GatewayStatusView::show(const GatewayStatus& status)
{
    message_.set_text(status.message);
    // The spinner is stopped as well as hidden, so it does not keep animating out of sight.
    progress_.set_visible(status.showsProgress);
    progress_.set_spinning(status.showsProgress);
    network_.set_resource(AppResources::imagePath(status.networkOn ? "icon-network-on" : "icon-network"));
    // The state is put into words for screen readers and the tooltip, since the picture alone does
    // not tell it. The frame around it keeps its fixed label.
    Platform::setAccessibleLabel(network_, strings_.localized(status.networkOn ? "Network link connected"
                                                                               : "Network link not connected"));
    network_.set_tooltip_text(strings_.localized(status.networkOn ? "Network link connected" : "Network link not connected"));
    tint(eucon_, status.eucon);
    // Any tint other than none reads as loaded; here the colour makes no difference to the words.
    const char* eucon = status.eucon == GatewayStatus::Tint::none ? "EUCON not loaded" : "EUCON loaded";
    Platform::setAccessibleLabel(eucon_, strings_.localized(eucon));
    eucon_.set_tooltip_text(strings_.localized(eucon));
    tint(midi_, status.midi);
    // Here the tint does matter: none is not connected, brandBlue is connected, and whatever
    // remains is connected without network.
    const char* midi = status.midi == GatewayStatus::Tint::none      ? "Remote MIDI not connected"
                       : status.midi == GatewayStatus::Tint::brandBlue ? "Remote MIDI connected"
                                                                     : "Remote MIDI connected without network";
    Platform::setAccessibleLabel(midi_, strings_.localized(midi));
    midi_.set_tooltip_text(strings_.localized(midi));
}

} // namespace Sorvane::App
