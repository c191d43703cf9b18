// The Application's rules for the USB remote gateway, with a scripted MIDI service for the remote and a loopback
// peer for the unit's remote port; the user interface's messages are read from a real service object.

#include "service/USBRemoteLink.h"
#include "service/SorvaneService.h"

#include "hardware/StreamSocketUSBRemoteClient.h"
#include "hardware/USBRemoteSysex.h"

#include "GatewayUnitPeer.h"
#include "ScriptedMidiBackend.h"
#include "SpacedHex.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Sorvane::Communication::Hardware::USBRemote::StreamSocketUSBRemoteClient;
namespace Sysex = Sorvane::Communication::Hardware::USBRemote::Sysex;
using Sorvane::Service::SorvaneService;
using Sorvane::Service::USBRemoteLink;
using SorvaneTest::GatewayUnitPeer;
using SorvaneTest::ScriptedMidiBackend;
using SorvaneTest::spacedHex;
using SorvaneTest::waitUntil;

// Gives every name the same id, which is enough here because only messages containing "remote_"
// are kept.
std::uint32_t intern(const char*)
{
    return 1;
}

// The service is never handed to the gateway or the link; their notifications reach it by
// themselves, and its callback collects the resulting texts.
class USBRemoteLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.setServiceCallback(this, [](void* context, const char* json) {
            auto* self = static_cast<USBRemoteLinkTest*>(context);
            const std::string text(json);
            if (text.find("remote_") == std::string::npos)
                return;
            std::lock_guard lock(self->mutex);
            self->messages.push_back(text);
        });
        auto backend = std::make_unique<ScriptedMidiBackend>();
        // Taken before the move into the gateway, which owns the backend from then on. The pointer
        // is dead once the gateway is reset.
        midi = backend.get();
        gateway = std::make_unique<StreamSocketUSBRemoteClient>(16384, std::move(backend), unit.port());
        // Tells the link which host to use. With connectedOnly set and a unit that is not
        // connected, it answers with an empty string, and no connection is opened.
        link = std::make_unique<USBRemoteLink>(*gateway, [this](bool connectedOnly) {
            std::lock_guard lock(mutex);
            return connectedOnly && !hostConnected ? std::string() : host;
        });
        link->addDelegates();
    }
    void TearDown() override
    {
        // The delegates go first, while the gateway they are attached to still exists; the
        // callback goes last, so messages from the closing gateway still find it.
        link->removeDelegates();
        gateway.reset();
        service.setServiceCallback(nullptr, nullptr);
    }

    // Sets both values under one lock, so the link cannot see a new host with the old connection
    // flag.
    void setHost(const std::string& text, bool connected)
    {
        std::lock_guard lock(mutex);
        host = text;
        hostConnected = connected;
    }
    // Plugs the remote in, lets the gateway find it and answers with an ID reply. The frames sent
    // on the way are discarded, so later checks of sent() start from nothing.
    void plugAndIdentify()
    {
        midi->setDevices({ScriptedMidiBackend::remote()});
        ASSERT_TRUE(gateway->findRemote());
        std::vector<std::uint8_t> payload(48);
        midi->receive(ScriptedMidiBackend::remote().source, Sysex::wireMessage(Sysex::IdReply, payload));
        midi->takeSent();
    }
    std::vector<std::string> takeMessages()
    {
        std::lock_guard lock(mutex);
        // Takes and empties in one step, so each check sees only the messages since the last one.
        return std::exchange(messages, {});
    }

    SorvaneService service{&intern};
    GatewayUnitPeer unit;
    ScriptedMidiBackend* midi = nullptr;
    std::unique_ptr<StreamSocketUSBRemoteClient> gateway;
    std::unique_ptr<USBRemoteLink> link;
    std::mutex mutex;
    std::string host;
    bool hostConnected = false;
    std::vector<std::string> messages;
};

// The remote alone opens nothing; status 0 from the unit then supplies the missing half.
TEST_F(USBRemoteLinkTest, RemoteIdentifiedFirstConnectsOnceTheUnitIs)
{
    plugAndIdentify();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{R"({"key":"remote_midi","value":0})"});
    EXPECT_FALSE(gateway->isConnected()) << "no unit yet";

    setHost("127.0.0.1", true);
    link->onMonitoringStatus(0);
    ASSERT_TRUE(unit.waitForConnection());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{R"({"key":"remote_socket","value":0})"});
    EXPECT_EQ(gateway->host(), "127.0.0.1");

    link->onMonitoringStatus(0); // a second report changes nothing
    EXPECT_EQ(unit.connections(), 1);
}

// The reverse order: the ID reply is the trigger and the host is looked up at that moment.
TEST_F(USBRemoteLinkTest, UnitConnectedFirstConnectsOnTheIdReply)
{
    setHost("127.0.0.1", false);
    plugAndIdentify();
    EXPECT_FALSE(gateway->isConnected()) << "the current client is not connected";

    setHost("127.0.0.1", true);
    plugAndIdentify(); // every ID reply counts
    ASSERT_TRUE(unit.waitForConnection());
    EXPECT_TRUE(gateway->isConnected());
}

// A connected unit without an identified remote must not open the gateway.
TEST_F(USBRemoteLinkTest, WithoutRemoteTheUnitsConnectionOpensNothing)
{
    setHost("127.0.0.1", true);
    link->onMonitoringStatus(0);
    EXPECT_FALSE(gateway->isConnected());
    EXPECT_EQ(unit.connections(), 0);
}

// Only a disconnect of the unit closes the gateway, after the remote has been told.
TEST_F(USBRemoteLinkTest, UnitDisconnectTellsTheRemoteThenCloses)
{
    setHost("127.0.0.1", true);
    plugAndIdentify();
    ASSERT_TRUE(unit.waitForConnection());
    takeMessages();

    // Each of these leaves the gateway open and the remote untold; 100, the one that closes it, is
    // left out and sent below.
    for (const int status : {1, 2, 101, 102, 104, 200})
        link->onMonitoringStatus(static_cast<std::uint8_t>(status));
    EXPECT_TRUE(gateway->isConnected()) << "ends other than a disconnect leave the gateway";
    EXPECT_TRUE(midi->sent().empty());

    link->onMonitoringStatus(100);
    std::vector<std::string> frames;
    // Compared as hex text, so that a mismatch prints readable bytes.
    for (const auto& send : midi->takeSent())
        frames.push_back(spacedHex(send.bytes));
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i], spacedHex(Sysex::unitGoneSequence()[i]));
    EXPECT_FALSE(gateway->isConnected());
    EXPECT_TRUE(unit.waitForDisconnection());
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{R"({"key":"remote_socket","value":100})",
                                                        R"({"key":"remote_socket","value":200})"}));
}

// The gateway's own handler runs before the Application's: the user interface hears of the closed gateway first.
TEST_F(USBRemoteLinkTest, UnplugWhileConnectedReportsTheGatewayBeforeTheRemote)
{
    setHost("127.0.0.1", true);
    plugAndIdentify();
    ASSERT_TRUE(unit.waitForConnection());
    takeMessages();

    midi->unplug(ScriptedMidiBackend::remote());
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{R"({"key":"remote_socket","value":100})",
                                                        R"({"key":"remote_socket","value":200})",
                                                        R"({"key":"remote_midi","value":100})"}));
    EXPECT_TRUE(unit.waitForDisconnection());

    link->onMonitoringStatus(100);
    EXPECT_TRUE(midi->sent().empty()) << "no remote, nothing to tell";
}

// Builds its own gateway and link on a dead port, but reads messages through the fixture's
// service.
TEST_F(USBRemoteLinkTest, FailedConnectIsReportedAndTriedAgainOnTheNextEvent)
{
    auto backend = std::make_unique<ScriptedMidiBackend>();
    auto* refusedMidi = backend.get();
    // Port 1 on loopback: nobody listens.
    StreamSocketUSBRemoteClient refused(16384, std::move(backend), 1);
    USBRemoteLink refusedLink(refused, [](bool) { return std::string("127.0.0.1"); });
    refusedLink.addDelegates();
    refusedMidi->setDevices({ScriptedMidiBackend::remote()});
    ASSERT_TRUE(refused.findRemote());
    std::vector<std::uint8_t> payload(48);
    // The steps of plugAndIdentify() again, since that helper works on the fixture's gateway.
    refusedMidi->receive(ScriptedMidiBackend::remote().source, Sysex::wireMessage(Sysex::IdReply, payload));
    EXPECT_FALSE(refused.isConnected());
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{R"({"key":"remote_midi","value":0})",
                                                        R"({"key":"remote_socket","value":102})",
                                                        R"({"key":"remote_socket","value":200})"}));
    // The failure is not remembered: the next status 0 tries again and reports 102 and 200 once
    // more.
    refusedLink.onMonitoringStatus(0);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{R"({"key":"remote_socket","value":102})",
                                                        R"({"key":"remote_socket","value":200})"}));
    // Detached by hand, because TearDown() only knows the fixture's own link.
    refusedLink.removeDelegates();
}

} // namespace
