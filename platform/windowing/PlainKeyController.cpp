#include "windowing/PlainKeyController.h"

#include <gtk/gtk.h>

namespace Sorvane::Platform {

PlainKeyController::PlainKeyController(Gtk::Window& window) : window_(window)
{
    auto keys = Gtk::EventControllerKey::create();
    // Before the focused widget: an entry would otherwise take the letter first, a web view may or may not.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return handle(keyval, state); }, false);
    window_.add_controller(keys);
}

void PlainKeyController::bind(guint keyval, std::function<void()> action)
{
    actions_[keyval] = std::move(action);
}

bool PlainKeyController::takesText(Gtk::Widget* widget)
{
    // The web engine's view type is looked up by name: this layer does not link the engine.
    GType webView = g_type_from_name("WebKitWebView");
    for (GtkWidget* w = widget != nullptr ? widget->gobj() : nullptr; w != nullptr; w = gtk_widget_get_parent(w)) {
        if (GTK_IS_EDITABLE(w) || GTK_IS_TEXT_VIEW(w))
            return true;
        if (webView != 0 && g_type_is_a(G_OBJECT_TYPE(w), webView))
            return true;
    }
    return false;
}

bool PlainKeyController::handle(guint keyval, Gdk::ModifierType state)
{
    const auto modifiers = Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                               Gdk::ModifierType::SUPER_MASK | Gdk::ModifierType::META_MASK |
                               Gdk::ModifierType::HYPER_MASK | Gdk::ModifierType::SHIFT_MASK;
    if ((state & modifiers) != Gdk::ModifierType(0))
        return false;
    auto it = actions_.find(keyval);
    if (it == actions_.end())
        return false;
    if (takesText(window_.get_focus()))
        return false;
    it->second();
    return true;
}

} // namespace Sorvane::Platform
