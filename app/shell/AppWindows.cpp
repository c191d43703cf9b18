/*
 * Maps each window kind to live GTK windows through its identifier, the key in the registry.
 * Opening takes a window from the factory, registers it, announces it and presents it. The other
 * helpers work only on windows already registered, so they can be called for a kind that is
 * closed.
 */
#include "shell/AppWindows.h"

#include "windowing/WindowChrome.h"

namespace Sorvane::App {

AppWindows::AppWindows(Factory factory) : factory_(std::move(factory)) {}

AppWindows::~AppWindows() = default;

template <class F>
void AppWindows::forEach(AppWindow window, F&& action)
{
    for (Gtk::Window* w : registry_.windowsOf(identifierOf(window)))
        action(*w);
}

void AppWindows::openWindow(AppWindow window)
{
    if (!isWindowOpen(window)) {
        // A null from the factory ends the request here: nothing is registered, announced or
        // presented.
        auto made = factory_(window);
        if (!made)
            return;
        // The registry takes the window over, so the code below uses the returned reference; the
        // moved-from pointer is empty.
        Gtk::Window& added = registry_.add(std::move(made), identifierOf(window));
        added_.emit(added, window);
    }
    bringWindowToFront(window);
}

void AppWindows::closeWindow(AppWindow window)
{
    forEach(window, [](Gtk::Window& w) { w.close(); });
}

bool AppWindows::isWindowOpen(AppWindow window) const
{
    return findWindow(window) != nullptr;
}

Gtk::Window* AppWindows::findWindow(AppWindow window) const
{
    return registry_.find(identifierOf(window));
}

void AppWindows::bringWindowToFront(AppWindow window)
{
    // Raises the single window that the lookup returns, while closing and the appearance setters
    // reach every window of the kind.
    if (Gtk::Window* found = findWindow(window))
        found->present();
}

void AppWindows::setZoomButtonEnabled(bool enabled, AppWindow window)
{
    forEach(window, [enabled](Gtk::Window& w) { Platform::setZoomButtonEnabled(w, enabled); });
}

void AppWindows::setTitlebarTransparent(AppWindow window)
{
    forEach(window, [](Gtk::Window& w) { Platform::setTitlebarTransparent(w); });
}

void AppWindows::setTitleHidden(AppWindow window)
{
    forEach(window, [](Gtk::Window& w) { Platform::setTitleHidden(w); });
}

void AppWindows::setResizable(bool resizable, AppWindow window)
{
    forEach(window, [resizable](Gtk::Window& w) { Platform::setResizable(w, resizable); });
}

} // namespace Sorvane::App
