#pragma once

#include "viewmodels/AppWindow.h"

#include "windowing/WindowRegistry.h"

#include <gtkmm/window.h>

#include <functional>
#include <memory>

namespace Sorvane::App {

// The application's window helpers: each finds the windows of one AppWindow in the registry by its identifier
// (as a whole word) and acts on them; a helper that finds none does nothing. Opening makes the window when none
// is open and brings it to the front either way; it never goes through an outside URL. Main thread only.
class AppWindows final : public IWindowActions {
public:
    using Factory = std::function<std::unique_ptr<Gtk::Window>(AppWindow)>;

    explicit AppWindows(Factory factory);
    ~AppWindows() override;

    void openWindow(AppWindow window) override;
    void closeWindow(AppWindow window) override;
    bool isWindowOpen(AppWindow window) const override;
    Gtk::Window* findWindow(AppWindow window) const;
    void bringWindowToFront(AppWindow window);
    void setZoomButtonEnabled(bool enabled, AppWindow window);
    void setTitlebarTransparent(AppWindow window);
    void setTitleHidden(AppWindow window);
    void setResizable(bool resizable, AppWindow window);

    Platform::WindowRegistry& registry() noexcept { return registry_; }
    // Told of every window made, before it is shown.
    sigc::signal<void(Gtk::Window&, AppWindow)>& signalWindowAdded() noexcept { return added_; }

private:
    template <class F>
    void forEach(AppWindow window, F&& action);

    Factory factory_;
    Platform::WindowRegistry registry_;
    sigc::signal<void(Gtk::Window&, AppWindow)> added_;
};

} // namespace Sorvane::App
