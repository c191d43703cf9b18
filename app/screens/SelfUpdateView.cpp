/*
 * Lays out the result of an update check once, from a view model it holds by value, with no later
 * refresh. Title and message come first, then a scrolling notes area if there are notes, then the
 * buttons. Both buttons dismiss the view, and the action button first opens the release page if
 * there is one.
 */
#include "screens/SelfUpdateView.h"

#include "windowing/IDialogs.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

namespace Sorvane::App {

SelfUpdateView::SelfUpdateView(SelfUpdateViewModel viewModel, Platform::IDialogs& dialogs, std::function<void()> dismiss)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10),
      viewModel_(std::move(viewModel)),
      dialogs_(dialogs),
      dismiss_(std::move(dismiss)),
      buttons_(Gtk::Orientation::HORIZONTAL, 8)
{
    add_css_class("self-update");
    set_size_request(kWidth, -1);
    set_margin(16);
    title_.set_text(viewModel_.title);
    title_.set_xalign(0);
    title_.set_wrap(true);
    title_.add_css_class("title");
    append(title_);
    message_.set_text(viewModel_.message);
    message_.set_xalign(0);
    message_.set_wrap(true);
    // Keeps the label's natural width tiny so that a long message wraps instead of widening the
    // view; hexpand below then gives it the full available width.
    message_.set_max_width_chars(1);
    message_.set_hexpand(true);
    message_.add_css_class("message");
    append(message_);
    if (!viewModel_.notes.empty()) {
        notes_.get_buffer()->set_text(viewModel_.notes);
        notes_.set_editable(false);
        notes_.set_cursor_visible(false);
        notes_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
        notes_.set_left_margin(8);
        notes_.set_right_margin(8);
        notes_.set_top_margin(6);
        notes_.set_bottom_margin(6);
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->set_child(notes_);
        // With no horizontal scrolling, long lines depend on the wrap mode set above.
        scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
        scroller->set_min_content_height(60);
        scroller->set_max_content_height(180);
        // The area follows the text's height between the two limits: text 100 high gets 100, text
        // 300 high gets 180 and scrolls.
        scroller->set_propagate_natural_height(true);
        append(*scroller);
    }
    buttons_.set_halign(Gtk::Align::END);
    cancel_.set_label(viewModel_.cancelLabel);
    cancel_.add_css_class("sheet-button");
    cancel_.set_visible(viewModel_.showsCancelButton);
    action_.set_label(viewModel_.actionLabel);
    action_.add_css_class("alert-button");
    buttons_.append(cancel_);
    buttons_.append(action_);
    append(buttons_);
    cancel_.signal_clicked().connect([this] {
        if (dismiss_)
            dismiss_();
    });
    action_.signal_clicked().connect([this] {
        if (!viewModel_.releasePage.empty())
            dialogs_.openUri(dynamic_cast<Gtk::Window*>(get_root()), viewModel_.releasePage);
        if (dismiss_)
            dismiss_();
    });
}

} // namespace Sorvane::App
