// The application's entry: the fonts and the crash reports first, then the one running instance.

#include "shell/SorvaneApp.h"

#include "resources/AppResources.h"

#include "crashreport/CrashReporter.h"
#include "selfupdate/Updater.h"
#include "windowing/GtkDialogs.h"

#include "bridge/CoreBridgeC.h"
#include "bridge/CoreLibrary.h"
#include "bridge/SorvaneServiceProxy.h"

#include "model/Prefs.h"

#include "foundation/MainQueue.h"
#include "foundation/ServiceThreads.h"
#include "foundation/SettingsStore.h"
#include "foundation/Strings.h"

#include <gdkmm/frameclock.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Sorvane;

namespace {

// For the start-up benchmark: with SORVANE_FIRST_FRAME_FD set, the main window's first painted frame is
// reported on that descriptor.
void reportFirstFrame(const Glib::RefPtr<App::SorvaneApp>& app)
{
    const char* fd = std::getenv("SORVANE_FIRST_FRAME_FD");
    if (fd == nullptr)
        return;
    int descriptor = std::atoi(fd);
    app->signal_window_added().connect([descriptor](Gtk::Window* window) {
        if (dynamic_cast<App::MainWindow*>(window) == nullptr)
            return;
        window->signal_map().connect([window, descriptor] {
            auto clock = window->get_frame_clock();
            static int target = descriptor;
            static gulong handler = 0;
            handler = g_signal_connect(clock->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock* painted, gpointer) {
                                           g_signal_handler_disconnect(painted, handler);
                                           (void)!::write(target, "frame\n", 6);
                                       }),
                                       nullptr);
        });
    });
}

} // namespace

int main(int argc, char* argv[])
{
    Glib::set_application_name("Sorvane Remote");
    // The application is dark: loading the dark theme at once saves loading the light one first.
    g_setenv("GTK_THEME", "Adwaita:dark", FALSE);
    // The fonts are made while the toolkit starts: no text is laid out before the main window opens in run().
    App::AppResources::registerBundle();
    std::thread fonts([] { App::AppResources::installFonts(); });
    Platform::CrashReporter::install(Platform::CrashReporter::defaultFolder(), SORVANE_VERSION);
    Platform::GtkDialogs dialogs;
    App::CoreBridgeC versions;
    std::unique_ptr<App::SorvaneServiceProxy> proxy;
    std::unique_ptr<Platform::Updater> updater;
    Platform::ServiceThreads reports;

    // Made only in the running instance: a second start hands its URLs over and makes no core.
    auto app = App::SorvaneApp::create([&]() {
        auto& settings = Platform::SettingsStore::standard();
        if (auto endpoint = settings.string("crashReportEndpoint")) {
            std::string address = *endpoint;
            reports.run("SorvaneThread for crash reports", [address] {
                Platform::CrashReporter::sendPending(Platform::CrashReporter::defaultFolder(), {address, "", 20});
            });
        }
        proxy = std::make_unique<App::SorvaneServiceProxy>();
        Platform::Updater::Options options;
        options.feedUrl = settings.string("releaseFeedURL").value_or("");
        options.currentVersion = SORVANE_VERSION;
        options.order = [&versions](const std::string& a, const std::string& b) {
            return versions.compareVersions(a.c_str(), b.c_str());
        };
        updater = std::make_unique<Platform::Updater>(std::move(options), Platform::MainQueue::main());
        return App::SorvaneApp::Services{*proxy,   App::Prefs::shared(),        dialogs,
                                         *updater, Platform::MainQueue::main(), Platform::Strings::english()};
    });
    // The core's library opens while the toolkit starts, in the running instance only.
    app->signalStarting().connect([] { App::CoreLibrary::openInBackground(); });
    fonts.join();
    reportFirstFrame(app);
    int status = app->run(argc, argv);
    app.reset();
    updater.reset();
    proxy.reset();
    return status;
}
