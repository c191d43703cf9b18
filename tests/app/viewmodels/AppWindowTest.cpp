#include "viewmodels/AppWindow.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Sorvane::App;

TEST(AppWindowTest, IdentifiersTitlesAndUrls)
{
    EXPECT_EQ(identifierOf(AppWindow::main), "Sorvane");
    EXPECT_EQ(identifierOf(AppWindow::usbRemote), "USBRemote");
    EXPECT_EQ(identifierOf(AppWindow::vnc), "VNC");
    EXPECT_EQ(identifierOf(AppWindow::meters), "Meters");
    EXPECT_EQ(identifierOf(AppWindow::remoteCommand), "RemoteCommand");
    EXPECT_EQ(identifierOf(AppWindow::help), "Help");
    EXPECT_EQ(titleKeyOf(AppWindow::main), "");
    EXPECT_EQ(titleKeyOf(AppWindow::usbRemote), "Configuration");
    EXPECT_EQ(titleKeyOf(AppWindow::vnc), "Processor Control");
    EXPECT_EQ(windowUrl(AppWindow::meters), "sorvane://Meters");
}

TEST(AppWindowTest, OnlyTheFiveSecondaryIdentifiersOpenAWindow)
{
    struct Case {
        const char* url;
        std::optional<AppWindow> window;
    };
    const Case cases[] = {
        {"sorvane://USBRemote", AppWindow::usbRemote},
        {"sorvane://VNC", AppWindow::vnc},
        {"sorvane://Meters", AppWindow::meters},
        {"sorvane://RemoteCommand", AppWindow::remoteCommand},
        {"sorvane://Help", AppWindow::help},
        {"sorvane://Meters/", AppWindow::meters},
        {"SORVANE://Help", AppWindow::help}, // schemes are case-insensitive
        {"sorvane://Sorvane", std::nullopt},  // the main window is not opened by URL
        {"sorvane://Bogus", std::nullopt},
        {"sorvane://meters", std::nullopt},
        {"sorvane://Meters-1", std::nullopt},
        {"sorvane://MetersX", std::nullopt},
        {"sorvane://%4Deters", std::nullopt},
        {"sorvane://Meters?window=Help", std::nullopt},
        {"sorvane://Meters#Help", std::nullopt},
        {"sorvane://user@Meters", std::nullopt},
        {"sorvane://Meters:80", std::nullopt},
        {"sorvane://Meters/Help", std::nullopt},
        {"sorvane://Help/../Meters", std::nullopt},
        {"sorvane:Meters", std::nullopt},
        {"http://Meters", std::nullopt},
        {"file:///Meters", std::nullopt},
        {"sorvane://", std::nullopt},
        {"", std::nullopt},
        {"Meters", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowOfUrl(c.url), c.window) << c.url;
}
