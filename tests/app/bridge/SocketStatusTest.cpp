/*
 * Plays socket status messages into the proxy and checks what they do to the unit, to the proxy's
 * message and connected unit, and to the stored last machine. A test starts an attempt, which
 * gives the unit the socketUUID the core was asked to connect with, then sends messages carrying
 * that identifier, since it decides which unit a message is about. The fake core records the calls
 * made in answer, such as a second connect or a disconnect, and tests wait for those they expect
 * before reading them. The helpers clear the recorded calls once a starting point is reached, so a
 * test counts what its own messages caused.
 */
#include "ProxyFixture.h"

#include <optional>

using namespace Sorvane::App;
using Sorvane::App::Testing::ProxyFixture;

namespace {

// Both texts go into the JSON as they are, so uuid and error must hold no quote or backslash.
std::string socketMessage(const std::string& uuid, int status, int mode, const std::string& error = "")
{
    return R"({"key":"socket","socketUUID":")" + uuid + R"(","error":")" + error + R"(","status":)" +
           std::to_string(status) + R"(,"ip":"x","connectMode":)" + std::to_string(mode) + "}";
}

} // namespace

class SocketStatusTest : public ProxyFixture {
protected:
    // A unit whose connection attempt has started.
    MachinePtr attempting(Machine::ConnexionMode mode = Machine::ConnexionMode::webSocket)
    {
        auto machine = Machine::make("127.0.0.142", mode);
        machine->name = "Studio";
        // The first use creates the proxy, whose start-up makes core calls of its own. They must
        // be counted in `before`: with six of them, the wait below is for a seventh call, the
        // connect.
        proxy();
        auto before = core_.calls().size();
        proxy().connectMachine(machine);
        EXPECT_TRUE(core_.waitForCalls(before + 1));
        // Cleared only once the connect has been recorded; a late one would otherwise turn up
        // among the calls the test checks.
        core_.clear();
        return machine;
    }

    // A listed unit whose earlier connection had the identifier `uuid`.
    MachinePtr listedUnit(const std::string& uuid)
    {
        proxy().startScanLocalNetwork();
        send(R"([{"host":"b","ip":"127.0.0.143","connectMode":2,"name":"Other","classId":0}])");
        timers_.advance(std::chrono::milliseconds(1000));
        MachinePtr listed = proxy().machines().get().at(0);
        // Set by hand because this unit was never connected through the proxy; a message with this
        // identifier now finds it in the list.
        listed->socketUUID = uuid;
        return listed;
    }

    // Decodes the saved text afresh, so this is the mode as stored, which after a fallback differs
    // from the unit's live connectMode.
    std::optional<Machine::ConnexionMode> storedMode()
    {
        auto stored = Machine::decode(store_->string("lastMachine").value_or(""));
        return stored ? std::optional(stored->connectMode) : std::nullopt;
    }

    // Ends the unit's connection, then the user connects it again: what the core is asked.
    std::vector<std::string> reconnectedByTheUser(const MachinePtr& unit, int mode)
    {
        // `mode` is the one the ended connection was using. The connect asked for afterwards may
        // carry another, which is what callers compare. They read socketUUID after this returns,
        // to match the identifier of the new attempt.
        send(socketMessage(*unit->socketUUID, 100, mode));
        send(socketMessage(*unit->socketUUID, 200, mode));
        core_.clear();
        proxy().connectMachine(unit);
        EXPECT_TRUE(core_.waitForCalls(1));
        return core_.texts();
    }
};

TEST_F(SocketStatusTest, EachStatusGivesItsTextAndFlags)
{
    struct Row {
        int status;
        int mode;
        const char* error;
        const char* text; // null: the text before stays
        bool connected;
    };
    // Mode 1 adds the legacy suffix, while mode 2 leaves a space after the name. Status 105 is
    // sent with mode 1 because with mode 2 the proxy would start a telnet attempt and isConnecting
    // would be true again. The last row shows that percent signs in an error are shown as text and
    // not taken as a format.
    const Row rows[] = {
        {0, 1, "", "SRMessageConnected Studio (Legacy Mode)", true},
        {0, 2, "", "SRMessageConnected Studio ", true},
        {1, 2, "", nullptr, true},
        {100, 2, "", "SRMessageDisconnectedFrom Studio", false},
        {101, 2, "", nullptr, false},
        {102, 1, "Connection refused", "SRMessageConnectError Connection refused", false},
        {103, 2, "", "SRMessageResetByPeer", false},
        {104, 2, "", "SRMessageResetByUser", false},
        {105, 1, "refused", "SRMessageConnectError refused", false},
        {102, 1, "100% %@ %s", "SRMessageConnectError 100% %@ %s", false},
    };
    for (const auto& row : rows) {
        MachinePtr unit = attempting();
        // Both flags start true, so a false afterwards proves that the status cleared them. The
        // text "before" likewise shows whether a status wrote a message.
        unit->isConnected.set(true);
        unit->isInitialized.set(true);
        unit->message.set("before");
        send(socketMessage(*unit->socketUUID, row.status, row.mode, row.error));
        std::string context = std::to_string(row.status) + " mode " + std::to_string(row.mode);
        EXPECT_FALSE(unit->isConnecting.get()) << context;
        EXPECT_EQ(unit->socketStatusCode, row.status) << context;
        EXPECT_EQ(static_cast<int>(unit->connectMode), row.mode) << context;
        EXPECT_EQ(unit->message.get(), row.text ? row.text : "before") << context;
        // Holds for the rows without a text too: the proxy then shows the unit's "before".
        EXPECT_EQ(proxy().message().get(), unit->message.get()) << context;
        EXPECT_EQ(unit->isConnected.get(), row.connected) << context;
        EXPECT_EQ(unit->isInitialized.get(), row.connected) << context;
    }
}

TEST_F(SocketStatusTest, ConnectedSavesTheLastUnit)
{
    MachinePtr unit = attempting(Machine::ConnexionMode::telnet);
    send(socketMessage(*unit->socketUUID, 0, 1));
    ASSERT_TRUE(prefs_->lastMachine.get());
    // Compares addresses: the preference holds the very unit that connected, while the store below
    // holds text that decodes to a separate one.
    EXPECT_EQ(prefs_->lastMachine.get()->get(), unit.get());
    auto stored = Machine::decode(store_->string("lastMachine").value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ip, "127.0.0.142");
    EXPECT_EQ(stored->connectMode, Machine::ConnexionMode::telnet);
}

TEST_F(SocketStatusTest, ConnectedAgainIsNotRepublishedAndClearsCancelOnlyWhenInitialised)
{
    MachinePtr unit = attempting();
    send(socketMessage(*unit->socketUUID, 0, 2));
    int published = 0;
    // Subscribed after the first connected status, so only a repeated publication would be
    // counted.
    auto subscription = unit->isConnected.onChange([&](const bool&) { ++published; });
    proxy().connectionCancelBySystem().set(true);
    send(socketMessage(*unit->socketUUID, 0, 2));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(proxy().connectionCancelBySystem().get());
    // The same status 0 that left the cancel flag set a moment ago clears it once the unit is
    // initialised.
    unit->isInitialized.set(true);
    send(socketMessage(*unit->socketUUID, 0, 2));
    EXPECT_FALSE(proxy().connectionCancelBySystem().get());

    proxy().connectionCancelBySystem().set(true);
    send(socketMessage(*unit->socketUUID, 102, 2, "e"));
    EXPECT_FALSE(proxy().connectionCancelBySystem().get());
}

TEST_F(SocketStatusTest, ReleasedSocketClearsOnlyItsOwnConnectedUnit)
{
    MachinePtr unit = attempting();
    send(socketMessage(*unit->socketUUID, 0, 2));
    send(socketMessage(*unit->socketUUID, 200, 2));
    // Compared by id, so the test does not rely on noMachine() returning one shared object.
    EXPECT_EQ(proxy().connectedWith().get()->id, Machine::noMachine()->id);
}

TEST_F(SocketStatusTest, ListedUnitOtherThanTheConnectedOneIsUpdatedAlone)
{
    MachinePtr listed = listedUnit("OLD");
    MachinePtr unit = attempting();

    send(socketMessage("OLD", 100, 2));
    EXPECT_EQ(listed->message.get(), "SRMessageDisconnectedFrom Other");
    EXPECT_EQ(proxy().message().get(), "SRMessageDisconnectedFrom Other");
    send(socketMessage("OLD", 200, 2));
    // No status 0 has arrived for this unit, yet it is already the one connected with: the attempt
    // itself sets that, and the release of another socket must not undo it.
    EXPECT_EQ(proxy().connectedWith().get().get(), unit.get());
    send(socketMessage("nobody", 0, 2));
    EXPECT_FALSE(unit->isConnected.get());
}

TEST_F(SocketStatusTest, RefusedUpgradeFallsBackToTelnetForThisAttemptOnly)
{
    MachinePtr unit = attempting(Machine::ConnexionMode::webSocket);
    // A copy, because the fallback replaces the unit's identifier.
    const std::string first = *unit->socketUUID;
    send(socketMessage(first, 105, 2, "upgrade refused"));
    ASSERT_TRUE(core_.waitForCalls(1));
    ASSERT_NE(*unit->socketUUID, first);
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"connect 127.0.0.142 1 " + *unit->socketUUID}));
    // connectMode follows the mode being tried, so it no longer tells what the user chose; the
    // stored mode does.
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::telnet);
    EXPECT_TRUE(unit->isConnecting.get());

    // The telnet attempt succeeds: the unit is stored with the mode the user chose.
    send(socketMessage(*unit->socketUUID, 0, 1));
    EXPECT_EQ(unit->message.get(), "SRMessageConnected Studio (Legacy Mode)");
    EXPECT_EQ(storedMode(), Machine::ConnexionMode::webSocket);

    // The user's next attempt tries WebSocket again.
    const auto asked = reconnectedByTheUser(unit, 1);
    // The link ended in mode 1, but the new attempt asks for 2, the user's choice.
    EXPECT_EQ(asked, (std::vector<std::string>{"connect 127.0.0.142 2 " + *unit->socketUUID}));
}

TEST_F(SocketStatusTest, BothModesStaysTheUsersChoiceThroughConnectAndFallback)
{
    MachinePtr unit = attempting(Machine::ConnexionMode::both);
    send(socketMessage(*unit->socketUUID, 0, 2));
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::webSocket);
    EXPECT_EQ(storedMode(), Machine::ConnexionMode::both);

    // A refusal after a successful connect still falls back. The recorded calls hold just the new
    // connect, so status 0 asked nothing of the core.
    send(socketMessage(*unit->socketUUID, 105, 2, "upgrade refused"));
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"connect 127.0.0.142 1 " + *unit->socketUUID}));
    send(socketMessage(*unit->socketUUID, 0, 1));
    EXPECT_EQ(storedMode(), Machine::ConnexionMode::both);

    const auto asked = reconnectedByTheUser(unit, 1);
    // Mode 3 is `both`, although the unit has since been through modes 2 and 1.
    EXPECT_EQ(asked, (std::vector<std::string>{"connect 127.0.0.142 3 " + *unit->socketUUID}));
}

TEST_F(SocketStatusTest, AnotherUnitsSocketNeverEndsTheConnection)
{
    MachinePtr listed = listedUnit("OLD");
    MachinePtr unit = attempting();
    send(socketMessage(*unit->socketUUID, 0, 2));
    // Well past the silence limit of 30000 ms, so a status 1 wrongly applied to the connected unit
    // would end its connection.
    core_.msSinceLast = 60000;
    core_.clear();

    send(socketMessage("OLD", 2, 2));
    send(socketMessage("OLD", 1, 2));
    send(socketMessage("OLD", 105, 2, "upgrade refused"));
    EXPECT_TRUE(core_.texts().empty());
    EXPECT_EQ(listed->message.get(), "SRMessageConnectError upgrade refused");
    EXPECT_TRUE(unit->isConnected.get());
    EXPECT_EQ(proxy().connectedWith().get().get(), unit.get());
}

// The attempt is already in telnet, so there is no other mode to fall back to and the core is
// asked nothing.
TEST_F(SocketStatusTest, RefusedUpgradeOnTelnetOnlyShowsTheError)
{
    MachinePtr unit = attempting(Machine::ConnexionMode::telnet);
    send(socketMessage(*unit->socketUUID, 105, 1, "no"));
    EXPECT_EQ(unit->message.get(), "SRMessageConnectError no");
    EXPECT_TRUE(core_.texts().empty());
}

TEST_F(SocketStatusTest, SilenceAndPeerCloseDisconnect)
{
    struct Row {
        int status;
        int silentMs;
        bool disconnects;
    };
    // The limit is exclusive: 30000 ms of silence keeps the link and 30001 ends it. Status 2 ends
    // it whatever the silence.
    const Row rows[] = {{1, 30000, false}, {1, 30001, true}, {1, 0, false}, {2, 0, true}};
    for (const auto& row : rows) {
        MachinePtr unit = attempting();
        send(socketMessage(*unit->socketUUID, 0, 2));
        core_.msSinceLast = row.silentMs;
        core_.clear();
        send(socketMessage(*unit->socketUUID, row.status, 2));
        if (row.disconnects) {
            // Status 1 first asks for the silence and then disconnects, which makes two calls;
            // waiting for one could return with only the question recorded.
            ASSERT_TRUE(core_.waitForCalls(row.status == 1 ? 2 : 1));
            EXPECT_EQ(core_.texts().back(), "disconnect") << row.status << " " << row.silentMs;
            EXPECT_TRUE(unit->isBusy.get());
            EXPECT_EQ(unit->message.get(), "SRMessageDisconnectingFrom Studio");
        } else {
            auto texts = core_.texts();
            EXPECT_EQ(texts, (std::vector<std::string>{"msSinceLastMessage"})) << row.silentMs;
        }
    }
}

TEST_F(SocketStatusTest, AUnitThatClosedTheLinkEndsDisconnected)
{
    // The unit closes (2) and the proxy asks the core to disconnect; the link has ended already, so the core
    // answers with 200 alone, or with 104 and then 200.
    const std::vector<int> ends[] = {{200}, {104, 200}};
    for (const auto& end : ends) {
        MachinePtr unit = attempting(Machine::ConnexionMode::telnet);
        const std::string uuid = *unit->socketUUID;
        send(socketMessage(uuid, 0, 1));
        send(socketMessage(uuid, 2, 1));
        ASSERT_EQ(unit->message.get(), "SRMessageDisconnectingFrom Studio");
        for (const int status : end)
            send(socketMessage(uuid, status, 1));
        // Status 104 alone would leave SRMessageResetByUser; the 200 after it must bring both
        // sequences to the same text. The printed size tells which sequence failed.
        EXPECT_EQ(unit->message.get(), "SRMessageDisconnectedFrom Studio") << end.size();
        EXPECT_EQ(proxy().message().get(), unit->message.get());
        EXPECT_FALSE(unit->isConnected.get());
    }
}

TEST_F(SocketStatusTest, UnknownModeKeepsTheOldOne)
{
    MachinePtr unit = attempting(Machine::ConnexionMode::both);
    // 7 is none of the known modes: the connection still counts, and only the mode in the message
    // is ignored.
    send(socketMessage(*unit->socketUUID, 0, 7));
    EXPECT_EQ(unit->connectMode, Machine::ConnexionMode::both);
    EXPECT_TRUE(unit->isConnected.get());
}
