#pragma once

#include "shell/SecondaryWindow.h"
#include "shell/SorvaneApp.h"

#include "selfupdate/Updater.h"

#include "FakeDialogs.h"
#include "ProxyFixture.h"
#include "UiTesting.h"

#include <gtkmm/window.h>

#include <memory>

namespace Sorvane::App::Testing {

// The application on the real proxy over a core, registered (its start-up has run) but not running its own loop:
// tests pump the main context. The proxy's main queue drains from that context. ShellFixture runs on the fake
// core; a test on the real core names it.
template <class Core>
class ShellFixtureOn : public ProxyFixtureOn<Core> {
    using Base = ProxyFixtureOn<Core>;

protected:
    using Base::prefs_;
    using Base::proxy;
    using Base::queue_;

    void SetUp() override
    {
        Base::SetUp();
        queue_.attach();
    }
    void TearDown() override
    {
        if (app_) {
            app_->windows().closeWindow(AppWindow::main);
            for (auto window : {AppWindow::usbRemote, AppWindow::vnc, AppWindow::meters, AppWindow::remoteCommand,
                                AppWindow::help})
                app_->windows().closeWindow(window);
            Sorvane::Testing::pump();
            app_.reset();
        }
        Sorvane::Testing::pump();
        updater_.reset();
        Base::TearDown();
    }

    // The feed (empty: update checks are off) and the certificates the update check trusts.
    void useFeed(std::string feed, std::string caFile)
    {
        feed_ = std::move(feed);
        caFile_ = std::move(caFile);
    }

    SorvaneApp& app()
    {
        if (!app_) {
            proxy();
            updater_ = std::make_unique<Platform::Updater>(
                Platform::Updater::Options{feed_, "0.1.0", [](const std::string& a, const std::string& b) {
                                               return a < b ? -1 : (b < a ? 1 : 0);
                                           },
                                           caFile_, 10},
                queue_);
            app_ = SorvaneApp::create(
                [this] {
                    return SorvaneApp::Services{proxy(), *prefs_, dialogs_, *updater_, queue_,
                                                Platform::Strings::english()};
                },
                Gio::Application::Flags::NON_UNIQUE | Gio::Application::Flags::HANDLES_OPEN,
                std::string(SorvaneApp::kApplicationId) + ".Test" + std::to_string(++made_));
            app_->register_application();
        }
        return *app_;
    }

    // The application started as a user starts it: the main window opens.
    MainWindow& launch()
    {
        app().activate();
        auto* main = app().mainWindow();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(Sorvane::Testing::presentAndWait(*main));
        // The start steps run once the window has drawn itself.
        EXPECT_TRUE(Sorvane::Testing::pumpUntil([&] { return app().flags().showingSorvaneWindow.get(); }));
        return *main;
    }

    Gtk::Window* open(AppWindow window)
    {
        app().windows().openWindow(window);
        Gtk::Window* found = app().windows().findWindow(window);
        if (found != nullptr) {
            EXPECT_TRUE(Sorvane::Testing::presentAndWait(*found));
        }
        return found;
    }

    FakeDialogs dialogs_;
    std::string feed_;
    std::string caFile_;
    std::unique_ptr<Platform::Updater> updater_;
    Glib::RefPtr<SorvaneApp> app_;
    static inline int made_ = 0;
};

class ShellFixture : public ShellFixtureOn<FakeCoreBridge> {
protected:
    std::vector<std::string> commands() const { return core_.commandTexts(); }
};

} // namespace Sorvane::App::Testing
