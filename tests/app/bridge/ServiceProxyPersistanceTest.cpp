// The proxy on the real core, connected to a fake unit's WebSocket side (connection mode 2): the unit's tree
// reaches the published model, a publication follows, a command reaches the unit as a write, and a unit that
// refuses the upgrade is reached over telnet for that attempt while the stored choice stays WebSocket.
// The unit listens on port 80, so the test runs in a private network namespace.

#include "ServiceProxyFixture.h"
#include "TelnetUnitPeer.h"
#include "WebSocketUnitPeer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Sorvane::App;

namespace {

const char* const kTree =
    R"({"config":{"setup":{"is_monitoring_based_machine":true},"product_id":5242881,"release":"4.1.0",)"
    R"("idents":["kx4"]},)"
    R"("io":{"audio_status":{"master":true},"midi_remote":{"avid_select_main_monitor":0}},)"
    R"("vantorix":{"volume":{"volume":-30,"mute":false,"dim":false,"bypass":false},)"
    R"("preset":{"available":[{"id":1,"fullname":"One"},{"id":2,"fullname":"Two"}],"current":{"id":2}}},)"
    R"("monitoring":{"remote":{"b_eucon_status":false},"control":{"main_destination":0,)"
    R"("b_talkback_active":false},"entities":{"source":[],"destination":[],"routes":[]},)"
    R"("speaker_functions":{"format":3},"drc":{"enable":false},"downmix":{"available":[]},)"
    R"("preset":{"available":[],"current":{"id":0}}}})";

} // namespace

class ServiceProxyPersistanceTest : public ServiceProxyFixture<ServiceProxyPersistanceTest> {
public:
    static constexpr const char* kFolder = "persistance";

protected:
    void TearDown() override
    {
        if (!isReleased()) {
            proxy_->disconnectMachine();
            drainUntil([&] { return isReleased(); });
        }
        ServiceProxyFixture::TearDown();
    }

    bool isReleased() { return proxy_->connectedWith().get()->id == Machine::noMachine()->id; }

    std::optional<Machine::ConnexionMode> storedMode()
    {
        queue_.drain();
        auto stored = Machine::decode(store_->string("lastMachine").value_or(""));
        if (!stored)
            return std::nullopt;
        return stored->connectMode;
    }
};

TEST_F(ServiceProxyPersistanceTest, ConnectedUnitIsMirroredAndCommanded)
{
    SorvaneTest::WebSocketUnitPeer peer("127.0.0.152", 80);
    peer.setTree(kTree);
    auto unit = Machine::make("127.0.0.152", Machine::ConnexionMode::webSocket);
    unit->name = "Studio";
    // Left from an earlier connection that the system ended.
    proxy_->connectionCancelBySystem().set(true);
    proxy_->connectMachine(unit);

    ASSERT_TRUE(drainUntil([&] { return unit->isConnected.get() && unit->presets.get().size() == 2; }))
        << "message: " << unit->message.get() << ", presets: " << unit->presets.get().size();
    // The connect sequence runs inside status 0: the unit is initialised when "socket" 0 arrives, which then
    // clears the flag.
    EXPECT_TRUE(unit->isInitialized.get());
    EXPECT_FALSE(proxy_->connectionCancelBySystem().get());
    EXPECT_EQ(proxy_->connectedWith().get().get(), unit.get());
    EXPECT_TRUE(unit->isConnected.get());
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::webSocket);
    EXPECT_EQ(unit->message.get(), "SRMessageConnected Studio ") << "no legacy-mode text over WebSocket";
    EXPECT_EQ(proxy_->message().get(), unit->message.get());
    EXPECT_EQ(unit->srpid, 5242881);
    EXPECT_EQ(unit->presets.get(), (std::vector<KeyValueObject>{{1, "One"}, {2, "Two"}}));
    ASSERT_TRUE(drainUntil([&] { return unit->volume.get() == -30.0f && unit->currentPreset.get().id == 2; }))
        << "volume " << unit->volume.get() << ", preset " << unit->currentPreset.get().id;
    EXPECT_FALSE(unit->isMuted.get());
    EXPECT_EQ(storedMode(), Machine::ConnexionMode::webSocket);

    // A change on the unit.
    peer.publish("/vantorix/volume", R"({"mute":true})");
    ASSERT_TRUE(drainUntil([&] { return unit->isMuted.get(); }));

    // A command from the proxy is written into the unit's tree, whose publication comes back as state.
    proxy_->setVolume(-20.0f);
    bool written = false;
    while (auto record = peer.popRecordWait()) {
        if (record->type == 3 && record->path == "/vantorix/volume" && record->payload == R"({"volume":-20.0})") {
            written = true;
            break;
        }
    }
    EXPECT_TRUE(written) << "no volume write reached the unit";
    peer.publish("/vantorix/volume", R"({"volume":-20,"display_volume":-20})");
    EXPECT_TRUE(drainUntil([&] { return unit->volume.get() == -20.0f; })) << unit->volume.get();

    proxy_->disconnectMachine();
    ASSERT_TRUE(drainUntil([&] { return isReleased(); }));
    EXPECT_FALSE(unit->isConnected.get());
    EXPECT_FALSE(unit->isInitialized.get());
    EXPECT_EQ(unit->message.get(), "SRMessageDisconnectedFrom Studio");
}

TEST_F(ServiceProxyPersistanceTest, RefusedUpgradeIsRetriedOverTelnetWithoutChangingTheStoredMode)
{
    SorvaneTest::WebSocketUnitPeer web("127.0.0.153", 80);
    web.setRefuseUpgrade(true);
    SorvaneTest::TelnetUnitPeer telnet("127.0.0.153", 44100);
    telnet.setStateDump({"IDENTS kx4", "VOLUME -25.0"});
    auto unit = Machine::make("127.0.0.153", Machine::ConnexionMode::webSocket);
    unit->name = "Booth";
    proxy_->connectMachine(unit);
    const std::string firstSocket = *unit->socketUUID;

    ASSERT_TRUE(drainUntil([&] { return unit->isInitialized.get() && unit->volume.get() == -25.0f; }))
        << "message: " << unit->message.get();
    EXPECT_TRUE(telnet.waitForConnection());
    EXPECT_NE(unit->socketUUID, firstSocket) << "the telnet attempt runs under a socket identifier of its own";
    EXPECT_EQ(proxy_->connectedWith().get().get(), unit.get()) << "the first socket's release must not clear it";
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::telnet);
    EXPECT_EQ(unit->message.get(), "SRMessageConnected Booth (Legacy Mode)");
    EXPECT_EQ(storedMode(), Machine::ConnexionMode::webSocket) << "the fallback is not saved as the unit's mode";
}
