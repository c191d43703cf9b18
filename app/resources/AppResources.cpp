/*
 * Gives the rest of the program its compiled-in files and installs the style, icons and fonts made
 * from them. The methods that read the bundle register it first, so callers need no fixed order,
 * while imagePath() and symbolName() only build strings and do not check that the resource exists.
 */
#include "resources/AppResources.h"

#include "windowing/FontSetup.h"

#include <giomm/resource.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <gio/gio.h>

extern "C" GResource* sorvane_get_resource(void);

namespace Sorvane::App {

void AppResources::registerBundle()
{
    // A plain flag without a lock, so the first registration must be complete before another
    // thread calls in.
    static bool registered = false;
    if (registered)
        return;
    g_resources_register(sorvane_get_resource());
    registered = true;
}

// The path is relative to kPrefix: "style/app.css" is looked up as
// "/org/sorvane/Remote/style/app.css". The length is passed on explicitly, as resource data is
// bytes with a size.
std::string AppResources::text(std::string_view path)
{
    registerBundle();
    auto bytes = Gio::Resource::lookup_data_global(std::string(kPrefix) + "/" + std::string(path));
    gsize size = 0;
    const auto* data = static_cast<const char*>(bytes->get_data(size));
    return std::string(data, size);
}

void AppResources::installStyle()
{
    registerBundle();
    auto display = Gdk::Display::get_default();
    // Without a display there is nothing to style, and the call does nothing.
    if (!display)
        return;
    auto provider = Gtk::CssProvider::create();
    // Connected before loading, because parsing errors are reported while the data is loaded.
    provider->signal_parsing_error().connect([](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
        g_warning("[ui/style] %s: %s", section->to_string().c_str(), error.what());
    });
    provider->load_from_data(text("style/colors.css") + text("style/app.css"));
    // Application priority puts these rules above the theme's and below the user's own stylesheet.
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The main window is dark, and so the sheets over it and the other windows. A theme named in GTK_THEME
    // wins over this setting, and changing it would only load that theme again.
    if (auto settings = Gtk::Settings::get_for_display(display); settings && Glib::getenv("GTK_THEME").empty())
        settings->property_gtk_application_prefer_dark_theme() = true;
}

void AppResources::installSymbols()
{
    registerBundle();
    if (auto display = Gdk::Display::get_default())
        Gtk::IconTheme::get_for_display(display)->add_resource_path(std::string(kPrefix) + "/icons");
}

bool AppResources::installFonts()
{
    registerBundle();
    return Platform::installApplicationFonts({"Sora"}, text("fonts/sora-weights.conf"));
}

std::string AppResources::imagePath(std::string_view name)
{
    return std::string(kPrefix) + "/images/" + std::string(name) + ".svg";
}

// Dots become dashes, and the "-symbolic" ending makes GTK recolour the icon with the widget's CSS
// colour, which lets one image serve several tints. "ipod" gives "sorvane-ipod-symbolic".
std::string AppResources::symbolName(std::string_view symbol)
{
    std::string name = "sorvane-";
    for (char c : symbol)
        name.push_back(c == '.' ? '-' : c);
    return name + "-symbolic";
}

} // namespace Sorvane::App
