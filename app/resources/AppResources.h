#pragma once

#include <string>
#include <string_view>

namespace Sorvane::App {

// The compiled-in resources of the application. Main thread only.
class AppResources {
public:
    static constexpr const char* kPrefix = "/org/sorvane/Remote";

    // Makes the bundle reachable under kPrefix; repeated calls change nothing.
    static void registerBundle();
    // The stylesheet (palette first) and the dark theme on the default display. Call after the toolkit started.
    static void installStyle();
    // The symbols in the default display's icon theme, for a process without the application: the
    // application's start-up adds them, as its resources live under kPrefix, before the icon theme first loads.
    static void installSymbols();
    // The application's fonts with their weights mended; before the toolkit lays out its first text, on any
    // thread once the bundle is registered. False: the system's sans serves (logged).
    static bool installFonts();

    // The resource path of an image the screens name ("icon-network-on").
    static std::string imagePath(std::string_view name);
    // The icon name of a symbol the screens name ("e.square" gives "sorvane-e-square-symbolic").
    static std::string symbolName(std::string_view symbol);
    // The text of a resource file; throws when the bundle has none of that name.
    static std::string text(std::string_view path);
};

} // namespace Sorvane::App
