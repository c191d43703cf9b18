/*
 * Changes how a window's title bar looks by way of its Gtk::HeaderBar. headerBarOf() finds the bar
 * or installs one, so the title-bar setters need no set-up call and may come in any order. Hiding
 * the zoom button means giving the bar a button layout of its own, derived from the system's.
 */
#include "windowing/WindowChrome.h"

#include "windowing/Accessibility.h"

#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <sstream>

namespace Sorvane::Platform {

namespace {

// The system's button layout ("icon:minimize,maximize,close") without the maximise button.
Glib::ustring layoutWithoutZoom(Gtk::Window& window)
{
    Glib::ustring layout = "icon:minimize,close";
    if (auto settings = Gtk::Settings::get_for_display(window.get_display())) {
        Glib::ustring current = settings->property_gtk_decoration_layout().get_value();
        if (!current.empty())
            layout = current;
    }
    std::string out;
    std::string token;
    // A comma is written just before a kept token, so a dropped one leaves no gap:
    // "icon:minimize,maximize,close" grows as "icon", "icon:", "icon:minimize", then
    // "icon:minimize,close".
    auto flush = [&] {
        if (token != "maximize") {
            if (!out.empty() && out.back() != ':')
                out.push_back(',');
            out += token;
        }
        token.clear();
    };
    for (char c : layout.raw()) {
        if (c == ',' || c == ':') {
            flush();
            if (c == ':')
                out.push_back(':');
        } else {
            token.push_back(c);
        }
    }
    // No separator follows the last token, so it is written here.
    flush();
    return out;
}

} // namespace

Gtk::HeaderBar& headerBarOf(Gtk::Window& window)
{
    if (auto* bar = dynamic_cast<Gtk::HeaderBar*>(window.get_titlebar()))
        return *bar;
    // Reached also when the title bar is some other widget, which the new bar then replaces.
    auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
    window.set_titlebar(*bar);
    return *bar;
}

void setZoomButtonEnabled(Gtk::Window& window, bool enabled)
{
    auto& bar = headerBarOf(window);
    if (enabled)
        bar.unset_decoration_layout();
    else
        bar.set_decoration_layout(layoutWithoutZoom(window));
}

void setTitlebarTransparent(Gtk::Window& window)
{
    headerBarOf(window).add_css_class("transparent-titlebar");
    window.add_css_class("transparent-titlebar-window");
}

void setTitleHidden(Gtk::Window& window)
{
    auto& bar = headerBarOf(window);
    // The CSS class marks the label a former call put in, so a repeated call adds no second one.
    if (dynamic_cast<Gtk::Label*>(bar.get_title_widget()) == nullptr || !bar.get_title_widget()->has_css_class("hidden-title")) {
        auto* empty = Gtk::make_managed<Gtk::Label>();
        empty->add_css_class("hidden-title");
        // Hidden from sight, not from screen readers.
        setAccessibleLabel(*empty, window.get_title());
        bar.set_title_widget(*empty);
    }
}

void setResizable(Gtk::Window& window, bool resizable)
{
    window.set_resizable(resizable);
}

} // namespace Sorvane::Platform
