// The WebSocket persistance client against a fake unit on loopback.
#include "persistance/WebSocketPersistanceMonitoringClient.h"

#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"
#include "LogCapture.h"
#include "WebSocketUnitPeer.h"

#include <Poco/Delegate.h>
#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Persistance;
using Sorvane::Communication::Network::SocketClient;
using SorvaneTest::WebSocketUnitPeer;

namespace {

// Shared by the fake units and the clients. Addresses starting with 127 are loopback, so no
// traffic leaves the machine.
const char* const kAddress = "127.0.0.91";

// Writes two digits per byte without separators, so the text is twice as long as the record; the
// 100-digit check of the main destination SET relies on that.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A unit tree holding every path either kind of unit subscribes to, so that each SUB is answered with data.
std::string unitTree(bool monitoringBased, const std::string& release)
{
    // Only the monitoring-based setup carries is_monitoring_based_machine; the rest of the tree is
    // the same for both kinds, so differences in what a client subscribes to or keeps come from
    // this member and the release.
    const std::string setup = monitoringBased ? R"j({"is_monitoring_based_machine":true,"home_cinema":0})j"
                                              : R"j({"pryx":0,"home_cinema":1})j";
    // The current selections have distinct ids (preset 1, metapreset 2, monitoring preset 3), so a
    // getter that read the wrong section would show. The available metapresets carry no id: C, the
    // current one with id 2, stands at index 2.
    return std::string(R"j({"config":{"setup":)j") + setup + R"j(,"product_id":5242881,"release":")j" + release +
           R"j(","idents":["kx4","kx4_hifi"]},)j"
           R"j("io":{"audio_status":{"master":true},"decoders":{"listening_format":"stereo"},)j"
           R"j("midi_remote":{"avid_select_main_monitor":0}},)j"
           R"j("vantorix":{"volume":{"volume":-20,"mute":false,"dim":false},)j"
           R"j("preset":{"available":[{"id":1,"fullname":"One"}],"current":{"id":1}}},)j"
           R"j("metapresets":{"available":[{"name":"A"},{"name":"B"},{"name":"C"}],"current":{"id":2,"name":"C"}},)j"
           R"j("monitoring":{"remote":{"b_eucon_status":false},"control":{"main_destination":0},)j"
           R"j("entities":{"source":[],"destination":[],"routes":[]},"speaker_functions":{"format":3},)j"
           R"j("drc":{"enabled":false},"downmix":{"available":[]},"preset":{"available":[{"id":3,"name":"Three"}],"current":{"id":3,"name":"Three"}}}})j";
}

// Records the statuses of both client events in order of arrival. Create it before connect, or the
// first statuses are missed, and let it go before the client, because its destructor removes the
// delegates from that client.
class StatusLog {
public:
    explicit StatusLog(WebSocketPersistanceMonitoringClient& client) : _client(client)
    {
        _client.socketEvent += Poco::delegate(this, &StatusLog::onSocket);
        _client.event += Poco::delegate(this, &StatusLog::onInitialization);
    }
    ~StatusLog()
    {
        _client.socketEvent -= Poco::delegate(this, &StatusLog::onSocket);
        _client.event -= Poco::delegate(this, &StatusLog::onInitialization);
    }

    void onSocket(const void*, const SocketClient::SocketClientArgs& args) { add(socket, args.status); }
    void onInitialization(const void*, const WebSocketPersistanceMonitoringClient::WebSocketPersistanceMonitoringArgs& args)
    {
        add(initialization, args.status);
    }

    // Searches the whole list, so a status that arrived before the call counts too and cannot be
    // missed. Returns false when the time-out passes without it.
    bool waitForSocket(int status, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] {
            return std::find(socket.begin(), socket.end(), status) != socket.end();
        });
    }
    std::vector<int> socketStatuses()
    {
        std::lock_guard lock(_mutex);
        return socket;
    }

    std::vector<int> socket;
    std::vector<int> initialization;

private:
    // The inner block releases the mutex before the notification, so a woken waiter can take it at
    // once.
    void add(std::vector<int>& list, int status)
    {
        {
            std::lock_guard lock(_mutex);
            list.push_back(status);
        }
        _changed.notify_all();
    }

    WebSocketPersistanceMonitoringClient& _client;
    std::mutex _mutex;
    std::condition_variable _changed;
};

// Collects the mute notifications posted during its own lifetime. Tests create it just before the
// change they look at, so that earlier ones are not counted.
class MuteWatcher {
public:
    MuteWatcher() : _observer(*this, &MuteWatcher::onNotification)
    {
        Sorvane::Notification::addNotificationObserver(_observer);
    }
    ~MuteWatcher() { Sorvane::Notification::removeNotificationObserver(_observer); }

    void onNotification(const Poco::AutoPtr<Poco::Notification>& notification)
    {
        // The observer is registered for the base class and so is handed other kinds of
        // notification as well; the cast picks out the mute changes.
        if (const auto* mute =
                dynamic_cast<const Sorvane::Notification::MonitoringMuteChangeNotification*>(notification.get())) {
            std::lock_guard lock(_mutex);
            _mutes.push_back(mute->isMuted());
            _changed.notify_all();
        }
    }
    // True as soon as the value has been seen once, whatever came after it; compare mutes() where
    // order or number matters.
    bool waitFor(bool muted)
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::find(_mutes.begin(), _mutes.end(), muted) != _mutes.end();
        });
    }

    std::vector<bool> mutes()
    {
        std::lock_guard lock(_mutex);
        return _mutes;
    }

private:
    Poco::NObserver<MuteWatcher, Poco::Notification> _observer;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<bool> _mutes;
};

// Keeps the order of peer.records(), so back() is the latest record of that type.
std::vector<WebSocketUnitPeer::Record> recordsOfType(const WebSocketUnitPeer& peer, int type)
{
    std::vector<WebSocketUnitPeer::Record> found;
    for (const auto& record : peer.records())
        if (record.type == type)
            found.push_back(record);
    return found;
}

// Polls state that has no condition variable to wait on: 500 rounds of 10 ms give about 5 s, and a
// last check follows the last sleep. The condition may be called many times, which matters when it
// has side effects such as a write.
bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class WebSocketPersistance : public ::testing::Test {
protected:
    void connect(bool monitoringBased, const std::string& release = "4.1.0")
    {
        // The tree must be in place first, because connect asks for /config as soon as the socket
        // is open. A failed ASSERT below returns from this helper only, not from the test that
        // called it.
        peer.setTree(unitTree(monitoringBased, release));
        client.setReplyTimeout(1500);
        ASSERT_TRUE(client.connect(kAddress, "/ws", peer.port()));
    }

    // Members are destroyed in reverse order: the log removes its delegates while the client still
    // exists, and the client goes before the unit it talks to. Port 0 lets the system pick a free
    // port, which connect reads from peer.port().
    WebSocketUnitPeer peer{kAddress, 0};
    WebSocketPersistanceMonitoringClient client{1 << 16};
    StatusLog log{client};
};

} // namespace

TEST_F(WebSocketPersistance, ConnectReadsTheUnitThenSubscribesAndReportsInitialisation)
{
    connect(false);
    const auto records = peer.records();
    ASSERT_FALSE(records.empty());
    // The first record is the GET of the configuration, byte for byte.
    EXPECT_EQ(hex(WebSocketUnitPeer::record(records[0].type, records[0].path, records[0].payload)),
              "0000000c00000000072f636f6e666967");
    // Read without waiting: both statuses have been reported by the time connect returns.
    EXPECT_EQ(log.initialization, (std::vector<int>{0, 1}));
    // 5242881 is 5 * 2^20 + 1, which is where the class id 5 comes from.
    EXPECT_EQ(client.srpid(), 5242881);
    EXPECT_EQ(client.classId(), 5);
    EXPECT_EQ(client.idents(), (std::vector<std::string>{"kx4", "kx4_hifi"}));
    EXPECT_TRUE(client.isHifiUnit());
    EXPECT_FALSE(client.isAdvancedMonitoringEnabled());
    // A plain unit is not asked for anything of the monitoring section.
    EXPECT_EQ(peer.subscriptions(),
              (std::vector<std::string>{"/io/audio_status", "/io/decoders", "/vantorix/volume",
                                        "/vantorix/preset/available", "/vantorix/preset/current",
                                        "/metapresets/available", "/metapresets/current"}));
    // The tree starts with false here. The flag is written without waiting for the unit to take
    // it, so its arrival has to be polled.
    EXPECT_TRUE(waitUntil([&] { return peer.treeText("/monitoring/remote") == R"j({"b_eucon_status":true})j"; }))
        << peer.treeText("/monitoring/remote");
    EXPECT_GT(client.lastReadTime(), 0);
}

TEST(WebSocketPersistanceSelections, AfterConnectTheCurrentSelectionsAreTheUnits)
{
    // -1 means no selection. The tree holds a current metapreset and a current monitoring preset
    // in both cases, but a plain unit yields only the first (2) and a monitoring-based one only
    // the second (3).
    const struct Case {
        bool monitoringBased;
        int profile;
        int snapshot;
    } cases[] = {{false, 2, -1}, {true, -1, 3}};
    for (const auto& c : cases) {
        WebSocketUnitPeer unit(kAddress, 0);
        unit.setTree(unitTree(c.monitoringBased, "4.1.0"));
        WebSocketPersistanceMonitoringClient client(1 << 16);
        client.setReplyTimeout(1500);
        ASSERT_TRUE(client.connect(kAddress, "/ws", unit.port())) << c.monitoringBased;
        std::string name;
        EXPECT_EQ(client.currentPreset(name), 1) << c.monitoringBased;
        EXPECT_EQ(client.currentProfile(name), c.profile) << c.monitoringBased;
        EXPECT_EQ(client.currentMonitoringPreset(name), c.snapshot) << c.monitoringBased;
        client.disconnect();
    }
}

TEST_F(WebSocketPersistance, AThrowingInitialisationObserverDoesNotStopTheConnectSequence)
{
    struct Thrower {
        void onInitialization(const void*, const WebSocketPersistanceMonitoringClient::WebSocketPersistanceMonitoringArgs&)
        {
            ++calls;
            throw std::runtime_error("observer failure");
        }
        int calls = 0;
    } thrower;
    // The thrower is local while the client belongs to the fixture, so the delegate has to be
    // removed again before the test ends.
    client.event += Poco::delegate(&thrower, &Thrower::onInitialization);
    connect(false);
    client.event -= Poco::delegate(&thrower, &Thrower::onInitialization);
    // One call for status 0 and one for status 1: the exception from the first did not keep the
    // sequence from reaching the second.
    EXPECT_EQ(thrower.calls, 2);
    EXPECT_EQ(peer.subscriptions().size(), 7u);
    EXPECT_TRUE(waitUntil([&] { return peer.treeText("/monitoring/remote") == R"j({"b_eucon_status":true})j"; }));
    EXPECT_TRUE(client.isConnected());
}

TEST_F(WebSocketPersistance, OlderMonitoringUnitsGetOnlyTheCommonSubscriptions)
{
    // The two releases lie on either side of the switch: 4.0.11 gets 4 subscriptions and 4.0.12
    // gets 15. Advanced monitoring is on for both, so it does not depend on this limit.
    struct Case {
        const char* release;
        std::size_t subscriptions;
    } cases[] = {{"4.0.11", 4u}, {"4.0.12", 15u}};
    for (const auto& c : cases) {
        WebSocketUnitPeer unit(kAddress, 0);
        unit.setTree(unitTree(true, c.release));
        WebSocketPersistanceMonitoringClient monitoring(1 << 16);
        monitoring.setReplyTimeout(1500);
        ASSERT_TRUE(monitoring.connect(kAddress, "/ws", unit.port())) << c.release;
        EXPECT_EQ(unit.subscriptions().size(), c.subscriptions) << c.release;
        EXPECT_TRUE(monitoring.isAdvancedMonitoringEnabled());
        monitoring.disconnect();
    }
}

TEST_F(WebSocketPersistance, PublicationsReachTheParsersAndEqualWritesAreNotSent)
{
    connect(false);
    // The EUCON flag is the connect sequence's last write; count from after it.
    ASSERT_TRUE(waitUntil([&] { return !recordsOfType(peer, PersistanceSet).empty(); }));
    MuteWatcher watcher;
    peer.publish("/vantorix/volume", R"j({"mute":true})j");
    EXPECT_TRUE(watcher.waitFor(true));
    EXPECT_TRUE(client.isMuted());

    // Counted after the publication and before the two writes, so the rise by one belongs to
    // setMute(false); the refused setMute(true) sends nothing.
    const std::size_t before = recordsOfType(peer, PersistanceSet).size();
    EXPECT_FALSE(client.setMute(true)); // the mirror holds true already
    EXPECT_TRUE(client.setMute(false));
    EXPECT_TRUE(waitUntil([&] { return recordsOfType(peer, PersistanceSet).size() == before + 1; }));
    const auto sets = recordsOfType(peer, PersistanceSet);
    EXPECT_EQ(sets.back().path, "/vantorix/volume");
    EXPECT_EQ(sets.back().payload, R"j({"mute":false})j");
}

TEST_F(WebSocketPersistance, MuteThenUnmuteWithinADelayedEchoEndsUnmuted)
{
    connect(false);
    ASSERT_TRUE(waitUntil([&] { return !recordsOfType(peer, PersistanceSet).empty(); }));
    const std::size_t before = recordsOfType(peer, PersistanceSet).size();
    // The delay keeps the mirror at false during the next three calls. They are therefore decided
    // by the value last sent: true goes out, a second true equals it and is refused, false differs
    // from it and goes out although it equals the mirror.
    peer.setEchoDelay(std::chrono::milliseconds(50));
    MuteWatcher watcher;
    EXPECT_TRUE(client.setMute(true));
    EXPECT_FALSE(client.setMute(true)) << "the value last sent is on its way";
    EXPECT_TRUE(client.setMute(false)) << "the mirror still holds false, the unit will hold true";
    // Both echoes must be in before the state is read; after the first alone the client would
    // still be muted.
    ASSERT_TRUE(waitUntil([&] { return watcher.mutes().size() == 2; }));
    EXPECT_EQ(watcher.mutes(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(client.isMuted());
    EXPECT_EQ(peer.treeText("/vantorix/volume/mute"), "false");
    // Three calls, two records: the repeated true was never sent.
    EXPECT_EQ(recordsOfType(peer, PersistanceSet).size(), before + 2);
    EXPECT_FALSE(client.setMute(false)) << "echoed: the mirror holds the value again";
}

TEST_F(WebSocketPersistance, ASetNeverEchoedIsComparedWithTheMirrorAgainAfterTheReplyTimeOut)
{
    connect(false);
    ASSERT_TRUE(waitUntil([&] { return !recordsOfType(peer, PersistanceSet).empty(); }));
    const std::size_t before = recordsOfType(peer, PersistanceSet).size();
    // One minute is far beyond the length of the test, so no echo updates the mirror while it
    // runs.
    peer.setEchoDelay(std::chrono::minutes(1));
    // Lowered only after connect, whose own requests keep the longer limit. It also bounds how
    // long a sent value without an echo is taken as the one to compare with.
    client.setReplyTimeout(200);
    EXPECT_TRUE(client.setMute(true));
    EXPECT_FALSE(client.setMute(true));
    // Past the bound the mirror, which never saw true, is what counts: the value goes out again.
    EXPECT_TRUE(waitUntil([&] { return client.setMute(true); }));
    EXPECT_TRUE(waitUntil([&] { return recordsOfType(peer, PersistanceSet).size() == before + 2; }));
}

TEST_F(WebSocketPersistance, SetOfAnIndexedPathCarriesNullsBeforeTheValue)
{
    connect(true);
    // The index is not sent as part of the path. The SET goes to the list itself, and nulls fill
    // positions 0 and 1 so that 7 lands at index 2.
    ASSERT_TRUE(client.setValue("/monitoring/entities/destination[2]", Poco::Any(7)));
    // Waits for the path and not just for any SET, because the connect sequence writes the EUCON
    // flag with a SET of its own.
    EXPECT_TRUE(waitUntil([&] {
        const auto sets = recordsOfType(peer, PersistanceSet);
        return !sets.empty() && sets.back().path == "/monitoring/entities/destination";
    }));
    EXPECT_EQ(recordsOfType(peer, PersistanceSet).back().payload, "[null,null,7]");
    // The main destination as a scalar write: a SET of the parent with one member.
    ASSERT_TRUE(client.setValue("/monitoring/control/main_destination", Poco::Any(3)));
    EXPECT_TRUE(waitUntil([&] { return recordsOfType(peer, PersistanceSet).back().path == "/monitoring/control"; }));
    const auto set = recordsOfType(peer, PersistanceSet).back();
    // 4 + 1 + 4 + 19 + 22 bytes: length, type, path length, path and JSON.
    EXPECT_EQ(hex(WebSocketUnitPeer::record(set.type, set.path, set.payload)).size(), 100u); // 50 bytes
    EXPECT_EQ(set.payload, R"j({"main_destination":3})j");
}

TEST_F(WebSocketPersistance, RecordsAreCutAcrossAndWithinFrames)
{
    // Switched on before connect, so the replies of the connect sequence are affected too;
    // statuses 0 and 1 show that they were put together again.
    peer.setSplitRecords(true);
    connect(false);
    EXPECT_EQ(log.initialization, (std::vector<int>{0, 1}));
    MuteWatcher watcher;
    // Two publications in one frame, the second after a record that is not JSON.
    peer.sendRaw(WebSocketUnitPeer::record(4, "/vantorix/volume", "{\"dim\":tru") +
                 WebSocketUnitPeer::record(4, "/vantorix/volume", R"j({"mute":true})j"));
    EXPECT_TRUE(watcher.waitFor(true));
    EXPECT_TRUE(client.isConnected());
}

TEST_F(WebSocketPersistance, PingsAreAnsweredAndCountAsTraffic)
{
    // 50000 microseconds, so an idle period lasts 50 ms and the 300 ms sleep below spans several
    // of them.
    client.setReactorTimeout(Poco::Timespan(0, 50000));
    connect(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto statuses = log.socketStatuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 1), 0) << "no silence reports before the first PING";
    // Lets the age of the last message reach 50 ms first; a value below 50 after the PING can then
    // only mean that the PING was counted as traffic.
    EXPECT_TRUE(waitUntil([&] { return client.msSinceLastMessage() >= 50; }));
    peer.sendPing("beat");
    EXPECT_TRUE(waitUntil([&] { return !peer.pongs().empty(); }));
    EXPECT_EQ(peer.pongs().front(), "beat");
    EXPECT_LT(client.msSinceLastMessage(), 50);
    EXPECT_TRUE(log.waitForSocket(1)) << "idle periods are reported once the unit has pinged";
}

TEST(WebSocketPersistanceFraming, ABadLengthClosesTheConnectionWithAFailure)
{
    // The sizes are given explicitly because the bytes contain nulls, at which a string built from
    // the bare literal would end. The second record has length 8, which leaves 3 bytes for a path
    // announced as 9.
    const struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"negative length", std::string("\x80\x00\x00\x01\x04", 5), "[network/persistance] Invalid message length !"},
        {"path past the record", std::string("\x00\x00\x00\x08\x04\x00\x00\x00\x09", 9),
         "[network/persistance] Invalid message data length !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketUnitPeer unit(kAddress, 0);
        unit.setTree(unitTree(false, "4.1.0"));
        WebSocketPersistanceMonitoringClient monitoring(1 << 16);
        StatusLog statusLog(monitoring);
        monitoring.setReplyTimeout(1500);
        ASSERT_TRUE(monitoring.connect(kAddress, "/ws", unit.port()));
        // Created once connected, so that the line looked for stems from the bad bytes and not
        // from the connect sequence.
        SorvaneTest::LogCapture logs(1);
        unit.sendRaw(c.bytes);
        // 200 is the last status of a connection, so 102 is already in the list when this wait
        // ends.
        ASSERT_TRUE(statusLog.waitForSocket(200));
        const auto statuses = statusLog.socketStatuses();
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), 102), statuses.end());
        EXPECT_FALSE(monitoring.isConnected());
        EXPECT_TRUE(logs.logged(c.line)) << c.line;
    }
}

TEST(WebSocketPersistanceClose, APeerCloseOrTcpDropIsReportedOnceAndEndsTheConnection)
{
    // Member function pointers let one loop end the connection in both ways and expect the same
    // statuses from each.
    struct Case {
        const char* name;
        void (WebSocketUnitPeer::*close)();
    } cases[] = {{"CLOSE frame", &WebSocketUnitPeer::sendClose}, {"TCP drop", &WebSocketUnitPeer::closeSocket}};
    for (const auto& c : cases) {
        WebSocketUnitPeer unit(kAddress, 0);
        unit.setTree(unitTree(false, "4.1.0"));
        WebSocketPersistanceMonitoringClient monitoring(1 << 16);
        StatusLog statusLog(monitoring);
        monitoring.setReplyTimeout(1500);
        ASSERT_TRUE(monitoring.connect(kAddress, "/ws", unit.port())) << c.name;
        (unit.*c.close)();
        ASSERT_TRUE(statusLog.waitForSocket(200)) << c.name;
        std::vector<int> statuses = statusLog.socketStatuses();
        // Idle reports depend on timing, so they are taken out before the exact comparison.
        statuses.erase(std::remove(statuses.begin(), statuses.end(), 1), statuses.end());
        // Opened, closed by the peer, released, each once: a second 2 or 200 would make the lists
        // differ.
        EXPECT_EQ(statuses, (std::vector<int>{0, 2, 200})) << c.name;
        EXPECT_FALSE(monitoring.setMute(true)) << c.name;
    }
}

TEST(WebSocketPersistanceUnanswered, AGetOrSubWithoutReplyEndsTheConnectionWith102Then200)
{
    // Silence on GET leaves no initialisation status at all. Silence on SUB still lets /config be
    // answered, so 0 is reported, but 1 never follows because the subscriptions did not complete.
    const struct Case {
        const char* name;
        void (WebSocketUnitPeer::*silence)(bool);
        std::vector<int> initialization;
        const char* error;
    } cases[] = {
        {"GET /config", &WebSocketUnitPeer::setSilent, {}, "The unit did not answer GET /config."},
        {"SUB", &WebSocketUnitPeer::setSilentToSubscriptions, {0}, "The unit did not answer SUB /io/audio_status."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketUnitPeer unit(kAddress, 0);
        unit.setTree(unitTree(false, "4.1.0"));
        (unit.*c.silence)(true);
        WebSocketPersistanceMonitoringClient monitoring(1 << 16);
        StatusLog statusLog(monitoring);
        monitoring.setReplyTimeout(300);
        // The result of connect tells only that the socket opened. The missing reply shows in the
        // statuses, in lastError() and in isConnected().
        EXPECT_TRUE(monitoring.connect(kAddress, "/ws", unit.port())) << "the socket itself opened";
        ASSERT_TRUE(statusLog.waitForSocket(200));
        EXPECT_EQ(statusLog.socketStatuses(), (std::vector<int>{0, 102, 200}));
        EXPECT_EQ(statusLog.initialization, c.initialization);
        EXPECT_EQ(monitoring.lastError(), c.error);
        EXPECT_FALSE(monitoring.isConnected());
    }
}

TEST_F(WebSocketPersistance, TheConnectSequenceRunsBeforeTheOwnersStatus0)
{
    // Added after the client's own handler, as the Application adds its own.
    std::vector<std::string> order;
    std::mutex mutex;
    struct Owner {
        std::vector<std::string>& order;
        std::mutex& mutex;
        void onSocket(const void*, const SocketClient::SocketClientArgs& args)
        {
            std::lock_guard lock(mutex);
            order.push_back("socket " + std::to_string(args.status));
        }
        void onInitialization(const void*,
                              const WebSocketPersistanceMonitoringClient::WebSocketPersistanceMonitoringArgs& args)
        {
            std::lock_guard lock(mutex);
            order.push_back("initialization " + std::to_string(args.status));
        }
    } owner{order, mutex};
    client.socketEvent += Poco::delegate(&owner, &Owner::onSocket);
    client.event += Poco::delegate(&owner, &Owner::onInitialization);
    connect(false);
    // Ends the connection inside the test so that the closing statuses 100 and 200 are part of the
    // recorded order.
    client.disconnect();
    client.socketEvent -= Poco::delegate(&owner, &Owner::onSocket);
    client.event -= Poco::delegate(&owner, &Owner::onInitialization);
    std::lock_guard lock(mutex);
    order.erase(std::remove(order.begin(), order.end(), "socket 1"), order.end());
    // The client's own handler of status 0 runs the whole connect sequence before the next
    // delegate is called. An owner that sees socket 0 can therefore count on initialisation being
    // over.
    EXPECT_EQ(order, (std::vector<std::string>{"initialization 0", "initialization 1", "socket 0", "socket 100",
                                               "socket 200"}));
}

// A connected client whose unit answers only what the test sends; its `get` runs on a thread of its own.
struct WaitingGet {
    // The order matters: the connect sequence needs a unit that answers, so silence comes after
    // it. The time-out is then raised to 5 s, so that a get still waits while the test acts.
    WaitingGet()
    {
        peer.setTree(unitTree(false, "4.1.0"));
        client.setReplyTimeout(1500);
        connected = client.connect(kAddress, "/ws", peer.port());
        peer.setSilent(true);
        client.setReplyTimeout(5000);
    }
    // The running get uses the client and writes to data, so it must have returned before either
    // goes away. Once the test has taken the result, the future is no longer valid and nothing is
    // waited for.
    ~WaitingGet()
    {
        if (result.valid())
            result.wait();
        client.disconnect();
    }
    // Returns true once the unit has received a GET and false when popRecordWait yields no further
    // record. The clock starts before the thread, so elapsedMs() covers the whole wait.
    bool start()
    {
        started = std::chrono::steady_clock::now();
        // The async policy forces a thread of its own; a deferred call would not start until
        // someone waited for the result.
        result = std::async(std::launch::async, [this] { return client.get("/vantorix/volume", data); });
        // Past what the connect sequence still sent.
        while (const auto record = peer.popRecordWait())
            if (record->type == PersistanceGet)
                return true;
        return false;
    }
    // Does not take the result out of the future, so it can be called repeatedly before the single
    // result.get().
    bool finished(std::chrono::milliseconds within) { return result.wait_for(within) == std::future_status::ready; }
    long long elapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    }

    WebSocketUnitPeer peer{kAddress, 0};
    WebSocketPersistanceMonitoringClient client{1 << 16};
    // Kept for the test to assert, since a fatal assertion cannot be used in a constructor.
    bool connected = false;
    Poco::AutoPtr<OgfObject> data;
    std::future<bool> result;
    std::chrono::steady_clock::time_point started;
};

TEST(WebSocketPersistancePending, APublicationDoesNotReleaseAWaitingGetItsReplyDoes)
{
    WaitingGet waiting;
    ASSERT_TRUE(waiting.connected);
    ASSERT_TRUE(waiting.start());
    // It has the same path as the waiting get, so only the record type tells it from the reply.
    waiting.peer.sendRaw(WebSocketUnitPeer::record(PersistancePub, "/vantorix/volume", R"j({"mute":true})j"));
    EXPECT_FALSE(waiting.finished(std::chrono::milliseconds(300)));
    waiting.peer.sendRaw(WebSocketUnitPeer::record(PersistanceGet, "/vantorix/volume", R"j({"volume":-12})j"));
    ASSERT_TRUE(waiting.finished(std::chrono::milliseconds(3000)));
    EXPECT_TRUE(waiting.result.get());
    ASSERT_TRUE(waiting.data);
    // -12 comes from the reply sent by hand, where the unit tree holds -20. The path is relative
    // to the node the get returned.
    EXPECT_EQ(waiting.data->getNumber("/volume", 0), -12.0);
}

TEST(WebSocketPersistancePending, TheEndOfTheConnectionFailsAWaitingGetAtOnce)
{
    // The number in each name is the socket status that ending causes. Each has to wake the
    // waiting get by itself, as the unit never replies.
    const struct Case {
        const char* name;
        std::function<void(WaitingGet&)> end;
    } cases[] = {
        {"peer close (2)", [](WaitingGet& w) { w.peer.sendClose(); }},
        {"failure (102)", [](WaitingGet& w) { w.peer.sendRaw(std::string("\x80\x00\x00\x01\x04", 5)); }},
        {"release (200)", [](WaitingGet& w) { w.client.disconnect(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaitingGet waiting;
        ASSERT_TRUE(waiting.connected);
        ASSERT_TRUE(waiting.start());
        c.end(waiting);
        // 3 s is well below the 5 s reply time-out, so a get that finishes within it was released
        // by the end of the connection.
        ASSERT_TRUE(waiting.finished(std::chrono::milliseconds(3000)));
        EXPECT_FALSE(waiting.result.get()) << "a get released without data fails";
        EXPECT_FALSE(waiting.data);
        EXPECT_LT(waiting.elapsedMs(), 3000) << "released before its 5 s time-out";
    }
}

TEST_F(WebSocketPersistance, DisconnectUnsubscribesAndClearsTheEuconFlag)
{
    connect(false);
    client.disconnect();
    // The unit handles the last records on its own side of the socket, so its subscriptions and
    // tree are settled only once it has seen the connection end.
    ASSERT_TRUE(peer.waitForDisconnection());
    EXPECT_TRUE(peer.subscriptions().empty());
    // Connect had set the flag to true, so false here was written by disconnect.
    EXPECT_EQ(peer.treeText("/monitoring/remote"), R"j({"b_eucon_status":false})j");
    EXPECT_EQ(log.socketStatuses().back(), 200);
}

TEST_F(WebSocketPersistance, ARefusedUpgradeFailsTheConnect)
{
    peer.setRefuseUpgrade(true);
    EXPECT_FALSE(client.connect(kAddress, "/ws", peer.port()));
    const auto statuses = log.socketStatuses();
    // Looks for 105 anywhere in the list, so other statuses around it do not matter.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 105), statuses.end());
    // Without an upgraded socket the connect sequence does not start, so not even status 0 is
    // reported.
    EXPECT_TRUE(log.initialization.empty());
}
