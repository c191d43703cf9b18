/*
 * Wraps one view in a modal, undecorated window and routes Escape and the window's close request
 * into dismiss(), which hides the window and emits the signal. Two flags decide whether a
 * dismissal counts: presented_ and destroying_.
 */
#include "windowing/Sheet.h"

#include <gtkmm/application.h>
#include <gtkmm/eventcontrollerkey.h>

namespace Sorvane::Platform {

Sheet::Sheet(Gtk::Window& parent, std::unique_ptr<Gtk::Widget> view, int width, int height) : view_(std::move(view))
{
    window_.set_transient_for(parent);
    window_.set_modal(true);
    window_.set_destroy_with_parent(true);
    window_.set_decorated(false);
    window_.set_resizable(false);
    window_.add_css_class("sheet");
    if (auto application = parent.get_application())
        window_.set_application(application);
    view_->set_size_request(width, height);
    window_.set_default_size(width, height);
    window_.set_child(*view_);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            const auto modifiers = Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                                   Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::SUPER_MASK;
            // Escape counts when Control, Alt, Shift and Super are all up; lock keys such as Caps
            // Lock are outside the mask and do not matter.
            if (keyval != GDK_KEY_Escape || (state & modifiers) != Gdk::ModifierType(0))
                return false;
            dismiss();
            return true;
        },
        false);
    window_.add_controller(keys);
    window_.signal_close_request().connect(
        [this] {
            dismiss();
            // True stops GTK's own close handling, which would destroy a window this object still
            // owns.
            return true;
        },
        false);
}

Sheet::~Sheet()
{
    destroying_ = true;
    // view_ is declared after window_ and so dies first; the window must let go of it before that.
    window_.unset_child();
    window_.hide();
    window_.unset_transient_for();
    window_.unset_application();
}

void Sheet::present()
{
    presented_ = true;
    window_.present();
}

void Sheet::dismiss()
{
    if (!presented_ || destroying_)
        return;
    // Cleared before the signal, so a handler that calls dismiss() again returns at once.
    presented_ = false;
    window_.hide();
    dismissed_.emit();
}

} // namespace Sorvane::Platform
