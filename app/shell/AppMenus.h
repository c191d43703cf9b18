#pragma once

#include "viewmodels/CheckForUpdatesViewModel.h"
#include "viewmodels/CommandsViewModel.h"

#include "foundation/Cancellable.h"

#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <gtkmm/application.h>

#include <functional>
#include <map>
#include <string>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The menu bar and its actions on the application: the application menu (about, the update check, quit),
// File, View (the three window toggles), Monitoring, Devices and Help, with their keys. Each item's sensitivity
// is its action's enabled state from the commands' model; toggles are stateful actions showing the model's
// state. The Monitoring letters (without modifier keys) are the main window's, not accelerators: they must yield
// to text fields. Main thread only.
class AppMenus {
public:
    struct Actions {
        std::function<void()> about;
        std::function<void()> quit;
    };

    AppMenus(Gtk::Application& application, CommandsViewModel& commands, CheckForUpdatesViewModel& checkForUpdates,
             Actions actions, const Platform::Strings& strings);
    ~AppMenus();

    const Glib::RefPtr<Gio::Menu>& menubar() const noexcept { return menubar_; }
    Glib::RefPtr<Gio::SimpleAction> action(const std::string& name) const;

    // The keys given to the application's accelerators.
    static const std::map<std::string, std::string>& accelerators();

private:
    Glib::RefPtr<Gio::SimpleAction> add(const std::string& name, std::function<void()> activate);
    Glib::RefPtr<Gio::SimpleAction> addToggle(const std::string& name, std::function<void()> activate);
    void build(const Platform::Strings& strings);
    void showEnabled(const CommandsViewModel::Enabled& enabled);
    void showToggles(const CommandsViewModel::Toggles& toggles);

    Gtk::Application& application_;
    CommandsViewModel& commands_;
    CheckForUpdatesViewModel& checkForUpdates_;
    Actions actions_;
    const Platform::Strings& strings_;
    Glib::RefPtr<Gio::Menu> menubar_;
    Glib::RefPtr<Gio::Menu> cacheSection_;
    std::map<std::string, Glib::RefPtr<Gio::SimpleAction>> actionsByName_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
