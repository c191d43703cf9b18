/*
 * Presents a view model as a message box and rereads the whole model whenever it reports a change.
 * The constructor wires the buttons and the link, fills the widgets once through refresh, then
 * observes the model with the same method. Links are opened through the dialogs service instead of
 * GTK's own handler.
 */
#include "screens/MessageBoxView.h"

#include "windowing/GtkDialogs.h"
#include "windowing/IDialogs.h"

#include "foundation/Strings.h"

#include <glibmm/uriutils.h>

#include <glib.h>

namespace Sorvane::App {

MessageBoxView::MessageBoxView(std::unique_ptr<IMessageBoxViewModel> viewModel, std::function<void()> dismiss,
                               Platform::IDialogs& dialogs, const Platform::Strings& strings)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      viewModel_(std::move(viewModel)),
      dismiss_(std::move(dismiss)),
      dialogs_(dialogs),
      builder_("/org/sorvane/Remote/ui/message-box.ui"),
      title_(builder_.widget<Gtk::Label>("title")),
      message_(builder_.widget<Gtk::Label>("message")),
      releaseNotes_(builder_.widget<Gtk::LinkButton>("release-notes")),
      cancel_(builder_.widget<Gtk::Button>("cancel")),
      action_(builder_.widget<Gtk::Button>("action"))
{
    append(builder_.widget<Gtk::Box>("root"));
    releaseNotes_.set_label(strings.localized("Release Notes"));
    // Connected ahead of the default handler (the false below); returning true stops the signal
    // there, so GTK does not open the address a second time.
    releaseNotes_.signal_activate_link().connect(
        [this] {
            dialogs_.openUri(dynamic_cast<Gtk::Window*>(get_root()), releaseNotes_.get_uri());
            return true;
        },
        false);
    cancel_.signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    action_.signal_clicked().connect([this] {
        viewModel_->performAction();
        // Dismissal comes last, after the model's action has returned; nothing in the view is used
        // after it.
        if (dismiss_)
            dismiss_();
    });
    refresh();
    observation_ = viewModel_->observe([this] { refresh(); });
}

bool MessageBoxView::isLinkAddress(const std::string& text)
{
    // Both tests must pass: the web address check runs first, then GLib parses the whole text. The
    // parse error is not wanted, hence the null.
    return Platform::GtkDialogs::isWebAddress(text) && g_uri_is_valid(text.c_str(), G_URI_FLAGS_NONE, nullptr);
}

void MessageBoxView::refresh()
{
    const auto& model = *viewModel_;
    title_.set_text(model.title());
    message_.set_text(model.message());
    auto notes = model.releaseNotesUrl();
    // The link shows only for notes that are present and pass isLinkAddress; other text leaves it
    // hidden.
    releaseNotes_.set_visible(notes && isLinkAddress(*notes));
    if (notes)
        releaseNotes_.set_uri(*notes);
    cancel_.set_label(model.cancelLabel());
    cancel_.set_visible(model.showsCancelButton());
    action_.set_label(model.actionLabel());
    action_.set_visible(model.showsActionButton());
    set_size_request(kWidth, notes ? kHeightWithNotes : kHeight);
}

} // namespace Sorvane::App
