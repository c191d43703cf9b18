// The proxy on the real core, connected to a fake unit's telnet side: the unit's state reaches the published
// model, a change on the unit follows, and a command from the proxy reaches the unit.

#include "ServiceProxyFixture.h"
#include "TelnetUnitPeer.h"

#include <gtest/gtest.h>

using namespace Sorvane::App;

// Connects the proxy over telnet to loopback addresses, once with a peer that answers and once
// with no listener. Each test waits by draining the queue until a published value shows that the
// step is done, then reads the rest. Both end with the proxy holding the placeholder unit again,
// after a disconnect in one and a failed connection in the other.
class ServiceProxyTelnetTest : public ServiceProxyFixture<ServiceProxyTelnetTest> {
public:
    static constexpr const char* kFolder = "telnet";
};

TEST_F(ServiceProxyTelnetTest, ConnectedUnitIsMirroredAndCommanded)
{
    SorvaneTest::TelnetUnitPeer peer("127.0.0.150", 44100);
    // LABEL lines become presets and PROFILE lines become profils: "LABEL 2: Music Mix" ends as
    // {2, "Music Mix"} in the presets, and CURRENT_PRESET 2 selects it.
    peer.setStateDump({"IDENTS kx4", "MUTE 1", "VOLUME -20.0", "LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix",
                       "CURRENT_PRESET 2", "OK", "PROFILES_CLEAR", "PROFILE 1: Near field", "PROFILE 2: Far field",
                       "CURRENT_PROFILE 2"});
    auto unit = Machine::make("127.0.0.150", Machine::ConnexionMode::telnet);
    unit->name = "Studio";
    proxy_->connectMachine(unit);

    // Waits for both conditions, as being initialised does not by itself show that the two labels
    // have been read.
    ASSERT_TRUE(drainUntil([&] { return unit->isInitialized.get() && unit->presets.get().size() == 2; }))
        << "message: " << unit->message.get();
    EXPECT_EQ(proxy_->connectedWith().get().get(), unit.get());
    EXPECT_TRUE(unit->isConnected.get());
    EXPECT_EQ(unit->message.get(), "SRMessageConnected Studio (Legacy Mode)");
    // Neither this number nor the version below is in the dump set above, so both come from
    // elsewhere in the peer's exchange.
    EXPECT_EQ(unit->srpid, 5243171);
    EXPECT_EQ(unit->version, "3.2.1rc4+");
    EXPECT_TRUE(unit->isMuted.get());
    EXPECT_FLOAT_EQ(unit->volume.get(), -20.0f);
    EXPECT_EQ(unit->presets.get(), (std::vector<KeyValueObject>{{1, "Movie"}, {2, "Music Mix"}}));
    EXPECT_EQ(unit->currentPreset.get().id, 2);
    // The profile lines end the dump, after the labels, so they need a wait of their own.
    ASSERT_TRUE(drainUntil([&] { return unit->profils.get().size() == 2 && unit->currentProfil.get().id == 2; }))
        << unit->profils.get().size() << " profiles, current " << unit->currentProfil.get().id;
    EXPECT_EQ(unit->profils.get(), (std::vector<KeyValueObject>{{1, "Near field"}, {2, "Far field"}}));
    EXPECT_EQ(unit->currentProfil.get().name, "Far field");
    // Lets a pending write of the last machine reach the store before it is read.
    queue_.drain();
    auto stored = Machine::decode(store_->string("lastMachine").value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ip, "127.0.0.150");

    // A change on the unit.
    peer.sendLines({"VOLUME -30.5"});
    // Exact comparison works because -30.5 has an exact float form.
    ASSERT_TRUE(drainUntil([&] { return unit->volume.get() == -30.5f; })) << unit->volume.get();

    // A command from the proxy; the unit's answer comes back as state.
    ASSERT_TRUE(peer.waitForCommand("get_current_state"));
    // The dump left the unit muted, so this is a real change and the wait below cannot pass at
    // once.
    proxy_->setMute(false);
    EXPECT_TRUE(peer.waitForCommand("mute 0"));
    EXPECT_TRUE(drainUntil([&] { return !unit->isMuted.get(); }));

    proxy_->disconnectMachine();
    // A released proxy holds the noMachine placeholder, not null, so the identifiers are compared.
    ASSERT_TRUE(drainUntil([&] { return proxy_->connectedWith().get()->id == Machine::noMachine()->id; }));
    EXPECT_FALSE(unit->isConnected.get());
    EXPECT_FALSE(unit->isInitialized.get());
    EXPECT_EQ(unit->message.get(), "SRMessageDisconnectedFrom Studio");
}

TEST_F(ServiceProxyTelnetTest, RefusedConnectionShowsItsErrorAndReleasesTheUnit)
{
    // Nothing listens on this address.
    auto unit = Machine::make("127.0.0.151", Machine::ConnexionMode::telnet);
    proxy_->connectMachine(unit);
    ASSERT_TRUE(drainUntil([&] { return proxy_->connectedWith().get()->id == Machine::noMachine()->id; }));
    EXPECT_FALSE(unit->isConnecting.get());
    EXPECT_FALSE(unit->isConnected.get());
    EXPECT_EQ(unit->socketStatusCode, 200);
    // Searching from position 0 gives 0 only if the text begins with this key; the error detail
    // after it may vary.
    EXPECT_EQ(unit->message.get().rfind("SRMessageConnectError ", 0), 0u) << unit->message.get();
    // SetUp removed the settings file, so a stored machine could only come from this failed
    // attempt.
    EXPECT_FALSE(store_->contains("lastMachine"));
}
