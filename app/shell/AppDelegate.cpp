/*
 * Routes window events and the connected machine's state to the application. Windows passed to
 * adopt report activation and closing, and only the main window's events reach the two callbacks.
 * A separate pair of subscriptions follows the current machine and closes its windows once it is
 * disconnected.
 */
#include "shell/AppDelegate.h"

#include "bridge/SorvaneServiceProxy.h"

#include <cstdio>

namespace Sorvane::App {

AppDelegate::AppDelegate(AppWindows& windows) : windows_(windows) {}

bool AppDelegate::isMainWindow(const Gtk::Window& window) const
{
    const Gtk::Window* main = windows_.findWindow(AppWindow::main);
    return main != nullptr && main == &window;
}

void AppDelegate::adopt(Gtk::Window& window)
{
    // The handlers keep this and the window's address, so the delegate must outlive the windows it
    // adopts. Activation can repeat, so onMainWindowsOpen may run many times for one window.
    window.property_is_active().signal_changed().connect([this, &window] {
        if (window.is_active())
            windowDidBecomeMain(window);
    });
    window.signal_close_request().connect(
        [this, &window] {
            windowWillClose(window);
            // False lets the close go ahead; the handler only watches.
            return false;
        },
        false);
}

void AppDelegate::windowDidBecomeMain(Gtk::Window& window)
{
    if (isMainWindow(window) && onMainWindowsOpen)
        onMainWindowsOpen();
}

void AppDelegate::windowWillClose(Gtk::Window& window)
{
    if (isMainWindow(window) && onMainWindowsClose)
        onMainWindowsClose();
}

void AppDelegate::observeConnectedMachine(ISorvaneServiceProxy& service)
{
    // Another kind of service is ignored, and earlier subscriptions stay as they are.
    if (dynamic_cast<SorvaneServiceProxy*>(&service) == nullptr)
        return;
    cancellables_machine_.clear();
    cancellables_.clear();
    service.connectedWith()
        .subscribe([this](const MachinePtr& machine) {
            // Drops the previous machine's subscription first, so a late disconnect of the old
            // machine cannot close windows now used for the new one.
            cancellables_machine_.clear();
            machine->isConnected
                .subscribe([this](bool connected) {
                    if (connected)
                        return;
                    windows_.closeWindow(AppWindow::usbRemote);
                    windows_.closeWindow(AppWindow::meters);
                    windows_.closeWindow(AppWindow::remoteCommand);
                    windows_.closeWindow(AppWindow::vnc);
                })
                .store(cancellables_machine_);
        })
        .store(cancellables_);
}

void AppDelegate::applicationWillTerminate(ISorvaneServiceProxy& service)
{
    std::fputs("Terminate\n", stdout);
    // Flushed before the shutdown, since output to a pipe or file is buffered and the line could
    // otherwise appear late or be lost.
    std::fflush(stdout);
    service.shutdown();
}

} // namespace Sorvane::App
