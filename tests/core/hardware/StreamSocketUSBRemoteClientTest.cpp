#include "hardware/StreamSocketUSBRemoteClient.h"
#include "hardware/USBRemoteSysex.h"

#include "GatewayUnitPeer.h"
#include "LogCapture.h"
#include "ScriptedMidiBackend.h"
#include "SpacedHex.h"
#include "Waiting.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include <memory>
#include <string>
#include <vector>

namespace {

using Sorvane::Communication::Hardware::USBRemote::StreamSocketUSBRemoteClient;
namespace Sysex = Sorvane::Communication::Hardware::USBRemote::Sysex;
using SorvaneTest::GatewayUnitPeer;
using SorvaneTest::hexBytes;
using SorvaneTest::LogCapture;
using SorvaneTest::ScriptedMidiBackend;
using SorvaneTest::spacedHex;
using SorvaneTest::waitUntil;
using Bytes = std::vector<std::uint8_t>;

// The gateway's socket statuses, in order.
class Statuses {
public:
    explicit Statuses(StreamSocketUSBRemoteClient& gateway) : _gateway(gateway)
    {
        _gateway.socketEvent += Poco::delegate(this, &Statuses::onStatus);
    }
    ~Statuses() { _gateway.socketEvent -= Poco::delegate(this, &Statuses::onStatus); }
    std::vector<int> all() const
    {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    bool waitFor(int status) const
    {
        return waitUntil([&] {
            const auto seen = all();
            return std::find(seen.begin(), seen.end(), status) != seen.end();
        });
    }

private:
    void onStatus(const void*, const StreamSocketUSBRemoteClient::SocketClientArgs& args)
    {
        std::lock_guard lock(_mutex);
        _seen.push_back(args.status);
    }
    StreamSocketUSBRemoteClient& _gateway;
    mutable std::mutex _mutex;
    std::vector<int> _seen;
};

class StreamSocketUSBRemoteClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<ScriptedMidiBackend>();
        midi = backend.get();
        gateway = std::make_unique<StreamSocketUSBRemoteClient>(16384, std::move(backend), unit.port());
        statuses = std::make_unique<Statuses>(*gateway);
        midi->setDevices({ScriptedMidiBackend::remote()});
        ASSERT_TRUE(gateway->findRemote());
        midi->takeSent(); // the ID request
    }
    void TearDown() override
    {
        statuses.reset();
        gateway.reset();
    }

    void connect()
    {
        ASSERT_TRUE(gateway->connectToUnit("127.0.0.1"));
        ASSERT_TRUE(unit.waitForConnection());
    }
    // The frames the remote got, waiting until there are `count`.
    std::vector<std::string> framesToRemote(std::size_t count)
    {
        waitUntil([&] { return midi->sent().size() >= count; }, std::chrono::milliseconds(3000));
        std::vector<std::string> out;
        for (const auto& send : midi->takeSent())
            out.push_back(spacedHex(send.bytes));
        return out;
    }
    void fromRemote(const Bytes& bytes) { midi->receive(ScriptedMidiBackend::remote().source, bytes); }

    LogCapture log{0x03};
    GatewayUnitPeer unit;
    ScriptedMidiBackend* midi = nullptr;
    std::unique_ptr<StreamSocketUSBRemoteClient> gateway;
    std::unique_ptr<Statuses> statuses;
};

// The unit's stream is cut at the markers; each frame reaches the remote once, whole and in order.
TEST_F(StreamSocketUSBRemoteClientTest, FramesFromTheUnitReachTheRemoteOnceInOrder)
{
    connect();
    unit.send(hexBytes("F0 01 02 F7 F0 03 F7"));
    EXPECT_EQ(framesToRemote(2), (std::vector<std::string>{"F0 01 02 F7", "F0 03 F7"}));

    unit.send(hexBytes("F0 01"));
    unit.send(hexBytes("55 F7 F0"));
    EXPECT_EQ(framesToRemote(1), std::vector<std::string>{"F0 01 55 F7"});
    unit.send(hexBytes("7F F7"));
    EXPECT_EQ(framesToRemote(1), std::vector<std::string>{"F0 7F F7"}) << "the partial frame waited";

    unit.send(hexBytes("01 02 03"));
    unit.send(hexBytes("04 F0 05 F7"));
    EXPECT_EQ(framesToRemote(1), std::vector<std::string>{"F0 05 F7"}) << "bytes without a start marker dropped";
    EXPECT_TRUE(log.contains("from the unit without a start marker dropped") ||
                log.contains("from the unit before a start marker dropped"));

    for (const Bytes& frame : Sysex::unitGoneSequence())
        unit.send(frame);
    const auto gone = framesToRemote(3);
    ASSERT_EQ(gone.size(), 3u);
    EXPECT_EQ(gone[1], spacedHex(Sysex::unitGoneSequence()[1]));
    for (const auto& send : midi->sent())
        EXPECT_EQ(send.destination, ScriptedMidiBackend::remote().destination);
}

TEST_F(StreamSocketUSBRemoteClientTest, FrameLongerThanTheBufferIsDroppedAndReadingGoesOn)
{
    connect();
    Bytes endless(20000, 0x11);
    endless[0] = 0xF0;
    unit.send(endless);
    unit.send(hexBytes("22 F7 F0 33 F7"));
    EXPECT_EQ(framesToRemote(1), std::vector<std::string>{"F0 33 F7"});
    EXPECT_TRUE(log.contains("[hardware/usbremote] Frame from the unit longer than 16384 bytes dropped"));
    EXPECT_TRUE(gateway->isConnected());
}

// MIDI from the remote goes to the unit as it came, only while the connection is open.
TEST_F(StreamSocketUSBRemoteClientTest, MidiFromTheRemoteReachesTheUnitWhileConnected)
{
    const Bytes before = Sysex::wireMessage(5, {1, 2, 3});
    fromRemote(before);
    connect();
    const Bytes packet = hexBytes("F0 00 76 76 53 00 09");
    const Bytes rest = hexBytes("00 00 00 00 00 00 00 F7 90 40 7F");
    fromRemote(packet);
    fromRemote(rest);
    Bytes both = packet;
    both.insert(both.end(), rest.begin(), rest.end());
    EXPECT_EQ(spacedHex(unit.takeReceived(both.size())), spacedHex(both)) << "nothing from before the connection";
}

TEST_F(StreamSocketUSBRemoteClientTest, RemoteGoneClosesTheConnection)
{
    connect();
    midi->unplug(ScriptedMidiBackend::remote());
    EXPECT_FALSE(gateway->isConnected());
    EXPECT_EQ(statuses->all(), (std::vector<int>{0, 100, 200}));
    EXPECT_TRUE(unit.waitForDisconnection());

    // Without a connection the gateway only says it was not connected.
    midi->plug(ScriptedMidiBackend::remote());
    midi->unplug(ScriptedMidiBackend::remote());
    EXPECT_EQ(statuses->all(), (std::vector<int>{0, 100, 200, 104}));
}

// The unit closing mid-frame ends the connection; the partial frame is dropped, not glued to the next stream.
TEST_F(StreamSocketUSBRemoteClientTest, UnitClosingMidFrameEndsTheConnectionCleanly)
{
    connect();
    unit.send(hexBytes("F0 01 02"));
    unit.closeConnection();
    ASSERT_TRUE(statuses->waitFor(200));
    EXPECT_FALSE(gateway->isConnected());
    EXPECT_TRUE(log.logged("[hardware/usbremote] Unit closed the gateway mid-frame: 3 bytes dropped"));
    EXPECT_TRUE(midi->sent().empty());

    // The gateway serves many connections in its life.
    connect();
    unit.send(hexBytes("03 F7 F0 04 F7"));
    EXPECT_EQ(framesToRemote(1), std::vector<std::string>{"F0 04 F7"});
    EXPECT_EQ(unit.connections(), 2);
    gateway->disconnect();
    ASSERT_TRUE(unit.waitForDisconnection());
    connect();
    EXPECT_EQ(unit.connections(), 3);
    EXPECT_EQ(statuses->all(), (std::vector<int>{0, 200, 0, 100, 200, 0}));
}

TEST_F(StreamSocketUSBRemoteClientTest, SecondConnectWhileConnectedIsRefused)
{
    connect();
    EXPECT_FALSE(gateway->connect("127.0.0.1", unit.port(), false));
    EXPECT_TRUE(log.contains("[hardware/usbremote] Gateway already connected to 127.0.0.1"));
    EXPECT_TRUE(gateway->isConnected());
    EXPECT_EQ(unit.connections(), 1);
}

} // namespace
