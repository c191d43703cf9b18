// The knob the Application holds, end to end: a fake knob (umockdev) and a fake unit (its telnet side on the
// fixed port, so in a private network namespace). A turn changes the unit's volume, a press toggles its mute,
// and the knob's light follows the mute the unit reports.

#include "service/Application.h"

#include "hardware/EvdevKnobBackend.h"
#include "telnet/StreamSocketTelnetMonitoringClient.h"

#include "FileTree.h"
#include "KnobTestbed.h"
#include "TelnetUnitPeer.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Sorvane::Application;
using Sorvane::Communication::Hardware::PowerMate::EvdevKnobBackend;
using Sorvane::Communication::Telnet::StreamSocketTelnetMonitoringClient;
using SorvaneTest::KnobTestbed;
using SorvaneTest::TelnetUnitPeer;
using SorvaneTest::waitUntil;

class ApplicationKnobTest : public ::testing::Test {
protected:
    // The knob exists before the Application, which finds it when it starts; the settings folder is a
    // private one.
    static void SetUpTestSuite()
    {
        if (!KnobTestbed::unavailable().empty())
            return;
        configFolder = std::make_unique<SorvaneTest::TemporaryFolder>("sorvane-knob");
        setenv("XDG_CONFIG_HOME", configFolder->path().c_str(), 1);
        testbed = new KnobTestbed;
        testbed->plug();
        Application::instance();
    }
    static void TearDownTestSuite()
    {
        if (!testbed)
            return;
        Application::instance().shutdown();
        delete testbed;
        testbed = nullptr;
        configFolder.reset();
    }
    void SetUp() override
    {
        const std::string missing = KnobTestbed::unavailable();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }

    static inline KnobTestbed* testbed = nullptr;
    static inline std::unique_ptr<SorvaneTest::TemporaryFolder> configFolder;
};

TEST_F(ApplicationKnobTest, KnobDrivesTheUnitAndShowsItsMute)
{
    TelnetUnitPeer unit("127.0.0.61", StreamSocketTelnetMonitoringClient::kPort);
    unit.setStateDump({"VOLUME -20.0", "MUTE 0"});
    Application::instance().connect("127.0.0.61", 1, "knob");
    ASSERT_TRUE(unit.waitForCommand("get_current_state"));
    ASSERT_TRUE(waitUntil([] {
        const auto client = std::dynamic_pointer_cast<StreamSocketTelnetMonitoringClient>(
            Application::instance().currentMonitoringClient());
        return client && client->sessionState() == StreamSocketTelnetMonitoringClient::Running;
    })) << "the unit's state is read";
    ASSERT_TRUE(testbed->ledBecomes(EvdevKnobBackend::kLedUnmuted)) << "the unit's mute state as the session starts";

    testbed->turn(2);
    EXPECT_TRUE(unit.waitForCommand("volume -19.4")) << "two steps of 0.3 dB up from the unit's -20";
    testbed->turn(-1);
    EXPECT_TRUE(unit.waitForCommand("volume -19.7")) << "from the volume the unit answered";

    testbed->button(true);
    EXPECT_TRUE(unit.waitForCommand("mute 1"));
    EXPECT_TRUE(testbed->ledBecomes(EvdevKnobBackend::kLedMuted)) << "the unit's MUTE answer darkens it";
    testbed->button(false);

    unit.sendLines({"MUTE 0"});
    EXPECT_TRUE(testbed->ledBecomes(EvdevKnobBackend::kLedUnmuted)) << "a mute the unit reports by itself";
    testbed->button(true);
    EXPECT_TRUE(unit.waitForCommand("mute 1"));
    testbed->button(false);

    Application::instance().disconnect();
    EXPECT_TRUE(unit.waitForDisconnection());
}

} // namespace
