#pragma once

#include "shell/AppDelegate.h"
#include "shell/AppMenus.h"
#include "shell/AppWindows.h"
#include "shell/MainWindow.h"

#include "viewmodels/CheckForUpdatesViewModel.h"
#include "viewmodels/CommandsViewModel.h"
#include "viewmodels/ViewStateFlags.h"

#include "bridge/ISorvaneServiceProxy.h"

#include <gtkmm/aboutdialog.h>
#include <gtkmm/application.h>

#include <functional>
#include <memory>
#include <string>

namespace Sorvane::Platform {
class IDialogs;
class MainQueue;
class Strings;
class Updater;
} // namespace Sorvane::Platform

namespace Sorvane::App {

class Prefs;

// The application: one instance per user session (a second start hands its window URLs to the first), one
// service proxy, the shared settings, the view state the menus and windows share, the six windows, the menus.
// "sorvane://" followed by a secondary window's identifier opens that window. Main thread only.
class SorvaneApp : public Gtk::Application {
public:
    static constexpr const char* kApplicationId = "org.sorvane.Remote";

    // What the application runs on, made once the process is the running instance (a second start makes none).
    struct Services {
        ISorvaneServiceProxy& service;
        Prefs& prefs;
        Platform::IDialogs& dialogs;
        Platform::Updater& updater;
        Platform::MainQueue& mainQueue;
        const Platform::Strings& strings;
    };
    using ServicesFactory = std::function<Services()>;

    // Another identifier serves tests, which make one application after the other in one process.
    static Glib::RefPtr<SorvaneApp> create(ServicesFactory factory,
                                           Gio::Application::Flags flags = Gio::Application::Flags::HANDLES_OPEN,
                                           const std::string& applicationId = kApplicationId);
    ~SorvaneApp() override;

    // Valid from start-up on.
    ViewStateFlags& flags() noexcept { return flags_; }
    AppWindows& windows() noexcept { return windows_; }
    AppDelegate& delegate() noexcept { return delegate_; }
    CommandsViewModel& commands() noexcept { return *commands_; }
    AppMenus& menus() noexcept { return *menus_; }
    Services& services() noexcept { return *services_; }
    MainWindow* mainWindow() const;

    // A window URL given from outside: only the five secondary identifiers open anything; the rest is logged.
    void openUrl(const std::string& url);

    // Emitted in the running instance as its start-up begins, before the toolkit's own and before the services
    // are made: what they need and takes long can start here, on a thread of its own, while the toolkit starts.
    sigc::signal<void()>& signalStarting() noexcept { return starting_; }

protected:
    SorvaneApp(ServicesFactory factory, Gio::Application::Flags flags, const std::string& applicationId);

    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;
    void on_shutdown() override;

private:
    std::unique_ptr<Gtk::Window> makeWindow(AppWindow window);
    void mainWindowAppeared();
    void showAbout();

    ServicesFactory factory_;
    sigc::signal<void()> starting_;
    std::unique_ptr<Services> services_;
    ViewStateFlags flags_;
    AppWindows windows_;
    AppDelegate delegate_;
    std::unique_ptr<CommandsViewModel> commands_;
    std::unique_ptr<CheckForUpdatesViewModel> checkForUpdates_;
    std::unique_ptr<AppMenus> menus_;
    std::unique_ptr<Gtk::AboutDialog> about_;
    Platform::Cancellables cancellables_;
    std::vector<guint> signalSources_;
    bool terminated_ = false;
};

} // namespace Sorvane::App
