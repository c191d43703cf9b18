/*
 * Runs the application's life cycle. Start-up builds the services, then the models, the menus and
 * the signal handlers; activation or opened URLs bring up windows; shutdown lets the delegate
 * finish and drains the main queue. Windows are made by makeWindow(), the factory behind windows_,
 * which depends on what on_startup() has built. Models, menus and windows hold references into the
 * same services and flags.
 */
#include "shell/SorvaneApp.h"

#include "shell/SecondaryWindow.h"

#include "resources/AppResources.h"

#include "selfupdate/Updater.h"

#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/Strings.h"

#include <gdkmm/texture.h>
#include <glib-unix.h>

#include <csignal>

#ifndef SORVANE_VERSION
// Stands in when the build defines no version; the about dialog shows it.
#define SORVANE_VERSION "0.0.0"
#endif

namespace Sorvane::App {

Glib::RefPtr<SorvaneApp> SorvaneApp::create(ServicesFactory factory, Gio::Application::Flags flags,
                                            const std::string& applicationId)
{
    // The pointer takes over the reference that the new object starts with and adds none.
    return Glib::make_refptr_for_instance<SorvaneApp>(new SorvaneApp(std::move(factory), flags, applicationId));
}

SorvaneApp::SorvaneApp(ServicesFactory factory, Gio::Application::Flags flags, const std::string& applicationId)
    : Gtk::Application(applicationId, flags),
      factory_(std::move(factory)),
      windows_([this](AppWindow window) { return makeWindow(window); }),
      delegate_(windows_)
{
    // Whatever the identifier (tests use others), the toolkit's start-up adds the bundle's symbols to the icon
    // theme before it first loads.
    set_resource_base_path(AppResources::kPrefix);
}

SorvaneApp::~SorvaneApp()
{
    // These sources carry a raw pointer to this object. Left in the main loop, one could call
    // quit() on a destroyed application.
    for (guint source : signalSources_)
        g_source_remove(source);
    cancellables_.clear();
    // The menus refer to the commands and the update model, so they go before those.
    menus_.reset();
}

MainWindow* SorvaneApp::mainWindow() const
{
    // Gives null both when no main window is registered and when the one found is of another type.
    return dynamic_cast<MainWindow*>(windows_.findWindow(AppWindow::main));
}

void SorvaneApp::on_startup()
{
    // Emitted ahead of the base start-up, while services_ is still null, so handlers must not rely
    // on the services.
    starting_.emit();
    // The base start-up initialises GTK, which the stylesheet and everything after it need.
    Gtk::Application::on_startup();
    // The stylesheet first: it needs no service, and the services may wait for what signalStarting() began.
    AppResources::installStyle();
    Gtk::Window::set_default_icon_name(kApplicationId);
    services_ = std::make_unique<Services>(factory_());

    auto& s = *services_;
    // The order follows the references: the commands use the services, and the menus use the
    // commands and the update model.
    commands_ = std::make_unique<CommandsViewModel>(
        CommandsViewModel::Dependencies{s.service, s.prefs, flags_, windows_, s.strings});
    checkForUpdates_ = std::make_unique<CheckForUpdatesViewModel>(s.updater);
    menus_ = std::make_unique<AppMenus>(*this, *commands_, *checkForUpdates_,
                                        AppMenus::Actions{[this] { showAbout(); }, [this] { quit(); }}, s.strings);
    set_menubar(menus_->menubar());
    s.updater.checked
        .connect([this](const Platform::Updater::Outcome& outcome) {
            // An outcome that arrives while no main window is open is dropped.
            if (MainWindow* main = mainWindow())
                main->showSelfUpdate(outcome);
        })
        .store(cancellables_);
    // Connected before the first window can be made, so the delegate adopts the main window too.
    windows_.signalWindowAdded().connect([this](Gtk::Window& window, AppWindow) { delegate_.adopt(window); });

    // Ending by a signal ends the run loop, so the core shuts down cleanly and the settings are written.
    for (int signal : {SIGINT, SIGTERM}) {
        // GLib runs this callback from the main loop and not inside the signal handler, so it may
        // call quit().
        signalSources_.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                static_cast<SorvaneApp*>(self)->quit();
                // Keeping the source installed also keeps its identifier valid for the removal in
                // the destructor.
                return G_SOURCE_CONTINUE;
            },
            this));
    }
}

void SorvaneApp::on_activate()
{
    windows_.openWindow(AppWindow::main);
}

void SorvaneApp::on_open(const type_vec_files& files, const Glib::ustring&)
{
    // A start with files brings an open call in place of an activation, so the main window is
    // opened here. One that is already open is not raised, which leaves the front to the windows
    // the URLs name.
    if (!windows_.isWindowOpen(AppWindow::main))
        windows_.openWindow(AppWindow::main);
    for (const auto& file : files)
        openUrl(file->get_uri());
}

void SorvaneApp::openUrl(const std::string& url)
{
    auto window = windowOfUrl(url);
    if (!window) {
        g_warning("[ui/app] not opening \"%s\": it names none of the application's windows", url.c_str());
        return;
    }
    windows_.openWindow(*window);
}

void SorvaneApp::on_shutdown()
{
    // terminated_ keeps the ending to a single run, and without services there is nothing to end.
    if (services_ && !terminated_) {
        terminated_ = true;
        // The delegate goes before the drain, so work it posts to the main queue is carried out as
        // well.
        delegate_.applicationWillTerminate(services_->service);
        // Settings written from the main queue must reach the file before the process ends.
        services_->mainQueue.drain();
    }
    Gtk::Application::on_shutdown();
}

std::unique_ptr<Gtk::Window> SorvaneApp::makeWindow(AppWindow window)
{
    // Before start-up has made the services, the null result makes openWindow() return without a
    // window.
    if (!services_)
        return nullptr;
    auto& s = *services_;
    std::unique_ptr<Gtk::Window> made;
    if (window == AppWindow::main) {
        auto main = std::make_unique<MainWindow>(
            MainWindow::Context{s.service, s.prefs, flags_, *commands_, s.dialogs, s.strings, menus_->menubar()});
        // Once the window has shown its first frame: the sheets of the start steps come over a drawn window.
        main->signal_map().connect([this] { Glib::signal_idle().connect_once([this] { mainWindowAppeared(); }); });
        made = std::move(main);
    } else {
        made = std::make_unique<SecondaryWindow>(window, flags_, s.strings);
    }
    // The true makes the wrapper take a reference of its own, so releasing it leaves the
    // application's count balanced. Attached windows keep the application running while they are
    // open.
    made->set_application(Glib::wrap(gobj(), true));
    return made;
}

// Runs after every map of the main window, so showing it again repeats these steps, the connection
// attempt included.
void SorvaneApp::mainWindowAppeared()
{
    auto& s = *services_;
    delegate_.observeConnectedMachine(s.service);
    // With autoConnect on the flag becomes false and the unit list stays down; with it off the
    // flag becomes true and the list opens.
    flags_.showingNetworkConnexion.set(!s.prefs.autoConnect.get());
    s.service.connectToLastMachine();
    delegate_.onMainWindowsClose = [this] { flags_.showingSorvaneWindow.set(false); };
    delegate_.onMainWindowsOpen = [this] { flags_.showingSorvaneWindow.set(true); };
    // The callbacks above report later changes; the window already on screen is reported here.
    flags_.showingSorvaneWindow.set(true);
}

void SorvaneApp::showAbout()
{
    // Made on first use and kept: closing only hides it, so the same dialog is presented again.
    if (!about_) {
        about_ = std::make_unique<Gtk::AboutDialog>();
        about_->set_program_name(services_->strings.localized("Sorvane Remote"));
        about_->set_version(SORVANE_VERSION);
        about_->set_comments("Remote control for Sorvane audio processors");
        about_->set_logo(Gdk::Texture::create_from_resource(AppResources::imagePath("Icon-mac-64")));
        about_->set_hide_on_close(true);
        about_->set_modal(true);
    }
    // The parent is looked up at each showing, because the main window may have been closed and
    // made anew since the last one.
    if (MainWindow* main = mainWindow())
        about_->set_transient_for(*main);
    about_->present();
}

} // namespace Sorvane::App
