#pragma once

#include "shell/MainView.h"
#include "shell/SheetPresenter.h"

#include "viewmodels/CommandsViewModel.h"
#include "viewmodels/IpConnectionViewModel.h"
#include "viewmodels/MainViewModel.h"
#include "viewmodels/ViewStateFlags.h"

#include "selfupdate/Updater.h"

#include "windowing/PlainKeyController.h"

#include <gtkmm/applicationwindow.h>
#include <gtkmm/popovermenubar.h>

#include <memory>
#include <optional>

namespace Sorvane::Platform {
class IDialogs;
class Strings;
} // namespace Sorvane::Platform

namespace Sorvane::App {

class Prefs;

// The main window ("Sorvane"): the menu bar, the main view, the Monitoring keys without modifiers, and the
// sheets of the unit list, the address dialog, the backup, the unit's update status, the update progress and
// the application's own update message. Main thread only.
class MainWindow : public Gtk::ApplicationWindow {
public:
    struct Context {
        ISorvaneServiceProxy& service;
        Prefs& prefs;
        ViewStateFlags& flags;
        CommandsViewModel& commands;
        Platform::IDialogs& dialogs;
        const Platform::Strings& strings;
        // The menus, shown in the title bar.
        Glib::RefPtr<Gio::MenuModel> menubar;
    };

    // The first size; the window keeps at least the page's minimum under the strip.
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 700;

    explicit MainWindow(Context context);
    ~MainWindow() override;

    MainView& view() noexcept { return view_; }
    MainViewModel& viewModel() noexcept { return viewModel_; }
    Platform::PlainKeyController& keys() noexcept { return keys_; }
    Gtk::PopoverMenuBar& menuBar() noexcept { return menus_; }
    SheetPresenter& unitListSheet() noexcept { return *unitList_; }
    SheetPresenter& ipSheet() noexcept { return *ip_; }
    SheetPresenter& backupSheet() noexcept { return *backup_; }
    SheetPresenter& updatesSheet() noexcept { return *updates_; }
    SheetPresenter& progressSheet() noexcept { return *progress_; }
    SheetPresenter& selfUpdateSheet() noexcept { return *selfUpdate_; }

    // Shows the outcome of a check for a newer version of the application.
    void showSelfUpdate(const Platform::Updater::Outcome& outcome);

private:
    Context context_;
    MainViewModel viewModel_;
    IpConnectionViewModel ipModel_;
    MainView view_;
    Gtk::PopoverMenuBar menus_;
    sigc::connection menusShown_;
    Platform::PlainKeyController keys_;
    Platform::Published<bool> showingSelfUpdate_{nullptr, false};
    std::optional<Platform::Updater::Outcome> selfUpdateOutcome_;
    std::unique_ptr<SheetPresenter> unitList_;
    std::unique_ptr<SheetPresenter> ip_;
    std::unique_ptr<SheetPresenter> backup_;
    std::unique_ptr<SheetPresenter> updates_;
    std::unique_ptr<SheetPresenter> progress_;
    std::unique_ptr<SheetPresenter> selfUpdate_;
};

} // namespace Sorvane::App
