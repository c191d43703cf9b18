/*
 * Passes a widget's label, description and value to GTK's accessibility layer; each call updates
 * only the properties it names.
 */
#include "windowing/Accessibility.h"

#include <gtkmm/widget.h>

#include <gtk/gtk.h>

namespace Sorvane::Platform {

void setAccessibleLabel(Gtk::Widget& widget, const std::string& label)
{
    // The arguments are variadic: pairs of property and value, ended by -1, without type checks by
    // the compiler.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

void setAccessibleDescription(Gtk::Widget& widget, const std::string& description)
{
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   description.c_str(), -1);
}

void setAccessibleValue(Gtk::Widget& widget, double minimum, double maximum, double now, const std::string& text)
{
    // The limits and the current value must be passed as double, the type GTK reads for them.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_MIN, minimum,
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_MAX, maximum, GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, now,
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text.c_str(), -1);
}

} // namespace Sorvane::Platform
