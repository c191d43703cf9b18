// The power-off access code travels from the user's settings file, through the Application's telnet connection,
// to the unit; it runs in a private network namespace, since the unit listens on its fixed telnet port.

#include "service/Application.h"

#include "telnet/StreamSocketTelnetMonitoringClient.h"

#include "FileTree.h"
#include "LogCapture.h"
#include "TelnetUnitPeer.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using Sorvane::Application;
using Sorvane::Communication::Telnet::StreamSocketTelnetMonitoringClient;
using SorvaneTest::LogCapture;
using SorvaneTest::TemporaryFolder;
using SorvaneTest::TelnetUnitPeer;
using namespace std::chrono_literals;

class ApplicationPowerOff : public testing::Test {
protected:
    // The settings folder must be set before anything asks GLib for it: GLib reads it once per process.
    static void SetUpTestSuite()
    {
        configFolder = std::make_unique<TemporaryFolder>("sorvane-power-off");
        configHome = configFolder->path();
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        log = std::make_unique<LogCapture>(0x1F);
    }

    static void TearDownTestSuite()
    {
        Application::instance().shutdown();
        log.reset();
        configFolder.reset();
    }

    void TearDown() override { Application::instance().disconnect(); }

    static void writeSettings(const std::string& json)
    {
        const auto file = configHome / "sorvane" / "settings.json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    // Connects the Application to the unit in mode 1 and returns its telnet client once the session runs.
    static std::shared_ptr<StreamSocketTelnetMonitoringClient> connect(TelnetUnitPeer& unit, const char* address)
    {
        Application::instance().connect(address, 1, "power-off");
        if (!unit.waitForCommand("get_current_state"))
            return nullptr;
        auto client = std::dynamic_pointer_cast<StreamSocketTelnetMonitoringClient>(
            Application::instance().currentMonitoringClient());
        const auto running = [&] { return client->sessionState() == StreamSocketTelnetMonitoringClient::Running; };
        return client && SorvaneTest::waitUntil(running, 3000ms) ? client : nullptr;
    }

    static inline std::unique_ptr<TemporaryFolder> configFolder;
    static inline std::filesystem::path configHome;
    static inline std::unique_ptr<LogCapture> log;
};

constexpr const char* kClass8Banner = "Welcome on Sorvane Vantorix (Version 4.0.1, ID 8388609)";

// Each case connects anew, so the settings file is read again: a code changed there since is the one used.
TEST_F(ApplicationPowerOff, ShutdownCarriesTheCodeOfTheSettingsFile)
{
    struct Case {
        const char* settings; // null: no settings file
        std::optional<std::string> sent;
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, "No power-off access code set"},
        {R"({"telnetPowerOffAccessCode":"Q7ZK2M9XW4"})", "power_off_SECURED_Q7ZK2M9XW4",
         "Remote CMD: power_off_SECURED_**********"},
        {R"({"telnetPowerOffAccessCode":"B3TRX8PL20","autoConnect":true})", "power_off_SECURED_B3TRX8PL20",
         "Remote CMD: power_off_SECURED_**********"},
        {R"({"telnetPowerOffAccessCode":"q7zk2m9xw4"})", std::nullopt,
         "Setting telnetPowerOffAccessCode is not 10 capital letters and digits"},
        {R"({"telnetPowerOffAccessCode":12345})", std::nullopt, "No power-off access code set"},
        {"not a settings file", std::nullopt, "No power-off access code set"},
    };
    const char* address = "127.0.0.50";
    TelnetUnitPeer unit(address, StreamSocketTelnetMonitoringClient::kPort);
    unit.setBanner(kClass8Banner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        std::filesystem::remove_all(configHome / "sorvane");
        if (c.settings)
            writeSettings(c.settings);
        log->clear();
        auto client = connect(unit, address);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->send("shutdown"), c.sent.has_value());
        EXPECT_TRUE(client->send("mute 1"));
        if (c.sent) {
            EXPECT_EQ(unit.popCommandWait(), *c.sent);
        }
        EXPECT_EQ(unit.popCommandWait(), "mute 1") << "nothing else went out";
        EXPECT_TRUE(log->contains(c.logged));
        for (const char* code : {"Q7ZK2M9XW4", "B3TRX8PL20", "q7zk2m9xw4"})
            EXPECT_FALSE(log->contains(code)) << "the access code is never logged";
        client.reset();
        Application::instance().disconnect();
        ASSERT_TRUE(unit.waitForDisconnection());
    }
}

} // namespace
