#pragma once

#include "shell/AppWindows.h"

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"

#include <functional>

namespace Sorvane::App {

// The application's and every window's delegate: gives windows their title bar, tells the application when the
// main window opens and closes, closes the unit's windows when the connected unit is no longer connected, and
// shuts the core down when the application ends. Main thread only.
class AppDelegate {
public:
    explicit AppDelegate(AppWindows& windows);

    std::function<void()> onMainWindowsClose;
    std::function<void()> onMainWindowsOpen;

    // A window was made: it is watched for becoming the main window and for closing.
    void adopt(Gtk::Window& window);
    void windowDidBecomeMain(Gtk::Window& window);
    void windowWillClose(Gtk::Window& window);

    // Follows the proxy's connected unit; each call replaces the previous subscription. Only the real proxy is
    // followed.
    void observeConnectedMachine(ISorvaneServiceProxy& service);

    // Writes "Terminate" on standard output, then shuts the core down.
    void applicationWillTerminate(ISorvaneServiceProxy& service);

private:
    bool isMainWindow(const Gtk::Window& window) const;

    AppWindows& windows_;
    Platform::Cancellables cancellables_;
    Platform::Cancellables cancellables_machine_;
};

} // namespace Sorvane::App
