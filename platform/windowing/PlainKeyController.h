#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include <functional>
#include <map>

namespace Sorvane::Platform {

// Keys without modifier keys ("m", "d", ...) bound to actions of a window. A key acts only while the focus is
// not in a widget that takes text (an entry, a text view, a web view), so typing a name never runs a command.
// Main thread only; lives as long as its window.
class PlainKeyController {
public:
    explicit PlainKeyController(Gtk::Window& window);
    PlainKeyController(const PlainKeyController&) = delete;
    PlainKeyController& operator=(const PlainKeyController&) = delete;

    // keyval is the unshifted key (GDK_KEY_m); a later binding of the same key replaces the earlier one.
    void bind(guint keyval, std::function<void()> action);

    // True when the widget or one of its ancestors takes typed text.
    static bool takesText(Gtk::Widget* widget);

    // What a key press does: runs the action and returns true, or leaves the key to the focused widget.
    bool handle(guint keyval, Gdk::ModifierType state);

private:
    Gtk::Window& window_;
    std::map<guint, std::function<void()>> actions_;
};

} // namespace Sorvane::Platform
