#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace Sorvane::Platform {

// What a screen reader (and a test driving the application from outside) reads of a widget.
void setAccessibleLabel(Gtk::Widget& widget, const std::string& label);
void setAccessibleDescription(Gtk::Widget& widget, const std::string& description);
// A range widget's value: the knob or a progress ring tells where it stands.
void setAccessibleValue(Gtk::Widget& widget, double minimum, double maximum, double now, const std::string& text);

} // namespace Sorvane::Platform
