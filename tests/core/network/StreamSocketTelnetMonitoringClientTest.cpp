/*
 * Runs a telnet client against a scripted unit on a loopback address and checks the commands that
 * go out, the state that comes in and the order of the status codes. Connection builds the unit,
 * the client and its recorders in the order they depend on each other. Tests script the unit
 * first, connect, and wait for the Running state before they use setters. Callbacks can arrive on
 * the client's reactor thread, so results are read through locked copies or polled with waitUntil.
 * A command that must not go out is proved absent by sending a later one and finding it next in
 * the unit's queue.
 */
#include "network/StreamSocketTelnetMonitoringClient.h"

#include "NotificationRecorder.h"
#include "StatusRecorder.h"
#include "TelnetUnitPeer.h"
#include "service/Logger.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Telnet;
using SorvaneTest::NotificationRecorder;
using SorvaneTest::StatusRecorder;
using SorvaneTest::TelnetUnitPeer;
using namespace std::chrono_literals;
using Client = StreamSocketTelnetMonitoringClient;

namespace {

// Polls every 2 ms on the calling thread. The condition is tested before the deadline, so it runs
// at least once even with a zero timeout. What it reads may be changing on another thread and
// needs its own locking, as seen() has.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5000ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Counts the entries of /proc/self/task, which holds one directory per thread on Linux; the dot
// test skips "." and "..". The result is 0 if the directory cannot be opened.
int threadCount()
{
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++n;
        ::closedir(dir);
    }
    return n;
}

// Subscribes with a pointer to itself and unsubscribes in the destructor through the client
// reference, so it has to be destroyed before the client.
class MonitoringEvents {
public:
    explicit MonitoringEvents(Client& client) : _client(client)
    {
        _client.monitoringEvent += Poco::delegate(this, &MonitoringEvents::onEvent);
    }
    ~MonitoringEvents() { _client.monitoringEvent -= Poco::delegate(this, &MonitoringEvents::onEvent); }
    // Returns a copy made under the lock, so a test can compare it while further events are being
    // appended.
    std::vector<int> seen()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _seen;
    }

private:
    void onEvent(const void*, const Client::StreamSocketTelnetMonitoringArgs& args)
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _seen.push_back(args.status);
    }
    Client& _client;
    std::mutex _mutex;
    std::vector<int> _seen;
};

// Captures log lines while it lives.
class LogCapture {
public:
    // The line buffer is static and outlives each capture, so it is emptied before the sink is
    // installed; otherwise lines from an earlier test could satisfy contains().
    LogCapture()
    {
        {
            std::lock_guard<std::mutex> guard(mutex());
            lines().clear();
        }
        Sorvane::setLogMaskForTesting(0x1F);
        Sorvane::setLogSink(&LogCapture::sink);
    }
    ~LogCapture()
    {
        // The sink goes first, then the mask is set again from the environment variable, not from
        // the value found at construction.
        Sorvane::setLogSink(nullptr);
        Sorvane::setLogMaskForTesting(Sorvane::parseLogMask(std::getenv("SORVANE_LOG_MASK")));
    }
    // Matches any part of a line, so whatever stands before or after the text does not matter.
    bool contains(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(mutex());
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    // The sink is a plain function without an object, so the mutex and the lines live in
    // function-local statics. All captures share them, which allows only one capture at a time.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    // Copies the text under the lock, because the client can log from its reactor thread while the
    // test searches the lines.
    static void sink(int, const char* text)
    {
        std::lock_guard<std::mutex> guard(mutex());
        lines().emplace_back(text);
    }
};

// One unit on its own address and a client connected to it.
struct Connection {
    // The recorders subscribe here, before any connect, so they also catch the first status code,
    // 0.
    explicit Connection(const std::string& address, std::size_t buffer = 8192)
        : peer(address), client(buffer), statuses(client), events(client), notifications(&client), host(address)
    {
    }

    // A successful connect is not enough: the session becomes Running only after the
    // identification and the full-state exchange. If connect fails, the && skips the wait of up to
    // 5 s.
    bool connectAndRun()
    {
        return client.connect(host, peer.port(), false) &&
               waitUntil([&] { return client.sessionState() == Client::Running; });
    }

    // The order of these members matters. They are destroyed in reverse, so the recorders detach
    // from a client that still exists, and the client goes before the unit it talks to.
    TelnetUnitPeer peer;
    Client client;
    StatusRecorder statuses;
    MonitoringEvents events;
    NotificationRecorder notifications;
    std::string host;
};

} // namespace

TEST(TelnetSession, BannerIdentificationAndFullState)
{
    Connection c("127.0.0.30");
    // LABEL 2 comes before CURRENT_PRESET 2, so the preset's name is already known when its number
    // arrives.
    c.peer.setStateDump({"MUTE 1", "VOLUME -20.0", "LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix",
                         "CURRENT_PRESET 2", "IDENTS kx4,kx4_hifi"});
    EXPECT_FALSE(c.client.setMute(true)) << "nothing goes out before the session runs";
    ASSERT_TRUE(c.connectAndRun());
    // This being the first command shows that the setMute refused before the connect was dropped,
    // not queued for later.
    EXPECT_EQ(c.peer.popCommandWait(), "id euconGateway");
    EXPECT_EQ(c.peer.popCommandWait(), "get_current_state");
    EXPECT_EQ(c.client.srpid(), 5243171);
    EXPECT_EQ(c.client.version(), "3.2.1rc4+");
    EXPECT_EQ(c.client.classId(), 4);
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_FLOAT_EQ(c.client.volume(), -20.0f);
    EXPECT_TRUE(waitUntil([&] { return c.events.seen().size() == 2; }));
    EXPECT_EQ(c.events.seen(), (std::vector<int>{0, 1}));
    // The labels are not reported one by one: a single presets entry carries both. currentPreset
    // is reported twice, once for its own line and again after the preset list.
    EXPECT_EQ(NotificationRecorder::join(c.notifications.take()),
              "mute 1 | volume -20 '-20.0 dB' | currentPreset 2 'Music Mix' | presets {1:Movie,2:Music Mix} | "
              "currentPreset 2 'Music Mix'");
    c.client.disconnect();
    // Checked without a wait, so disconnect() has to deliver both 100 and 200 before it returns.
    // Read time-outs are filtered out because their number depends on timing.
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200");
}

TEST(TelnetSession, UnknownBannerStillIdentifies)
{
    Connection c("127.0.0.31");
    // This text holds neither a version nor an ID. The client is expected to keep 0 and an empty
    // version, and still go through the session.
    c.peer.setBanner("Hello");
    ASSERT_TRUE(c.connectAndRun());
    EXPECT_EQ(c.client.srpid(), 0);
    EXPECT_EQ(c.client.version(), "");
    EXPECT_EQ(c.peer.popCommandWait(), "id euconGateway");
}

TEST(TelnetSession, OnlySessionLinesGoOutBeforeRunning)
{
    Connection c("127.0.0.32");
    // The empty responses replace the unit's own answers, so the session stops at each step until
    // the test sends the OK itself.
    c.peer.addResponse("id euconGateway", {}); // the unit confirms only when told
    c.peer.addResponse("get_current_state", {});
    ASSERT_TRUE(c.client.connect(c.host, c.peer.port(), false));
    ASSERT_TRUE(c.peer.waitForCommand("id euconGateway"));
    EXPECT_EQ(c.client.sessionState(), Client::IdentificationSent);
    EXPECT_FALSE(c.client.setMute(true));
    EXPECT_FALSE(c.client.send("dvol+"));
    // The OK moves the session on to the full-state request. The MUTE 1 before it must be ignored,
    // which is checked below once that request has gone out.
    c.peer.sendLines({"MUTE 1", "OK"});
    ASSERT_TRUE(c.peer.waitForCommand("get_current_state"));
    // Read without a wait, so the client must already be in this state when the command reaches
    // the unit.
    EXPECT_EQ(c.client.sessionState(), Client::FullStateRequested);
    EXPECT_FALSE(c.client.isMuted()) << "lines before the full-state request are not state";
    EXPECT_FALSE(c.client.setMute(true));
    c.peer.sendLines({"MUTE 1", "OK"});
    ASSERT_TRUE(waitUntil([&] { return c.client.sessionState() == Client::Running; }));
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_TRUE(c.client.setMute(false));
    // The next command in the queue is the accepted one, so neither of the refused "mute 1" calls
    // nor "dvol+" was sent late.
    EXPECT_EQ(c.peer.popCommandWait(), "mute 0");
}

TEST(TelnetSession, SettersAreAnsweredWithStateLines)
{
    Connection c("127.0.0.33");
    c.peer.setStateDump({"VOLUME -30.0"});
    ASSERT_TRUE(c.connectAndRun());
    // Takes the session's own commands off the queue, so that the next pop returns what the first
    // setter sent.
    c.peer.waitForCommand("get_current_state");
    EXPECT_TRUE(c.client.setMute(true));
    EXPECT_TRUE(c.client.setVolume(-20.0f));
    EXPECT_TRUE(c.client.setBassManagement(1));
    EXPECT_EQ(c.peer.popCommandWait(), "mute 1");
    EXPECT_EQ(c.peer.popCommandWait(), "volume -20.0");
    EXPECT_EQ(c.peer.popCommandWait(), "use_bass_mnagmt 1");
    // The setters only send; the values change when the unit's answering lines have been read,
    // hence the wait. Comparing floats with == is sound here because -20 is exactly representable.
    EXPECT_TRUE(waitUntil([&] { return c.client.isMuted() && c.client.volume() == -20.0f &&
                                       c.client.isBassManagementEnabled(); }));
    EXPECT_FALSE(c.client.isDimmed()) << "setters change nothing themselves";
}

TEST(TelnetSession, FilteredAndRewrittenCommands)
{
    // Declared before the connection, so it is destroyed after it and also captures what the
    // client logs while shutting down.
    LogCapture log;
    Connection c("127.0.0.34");
    c.peer.setBanner("Welcome on Sorvane Vantorix (Version 4.0.1, ID 8388609)"); // class 8
    c.peer.setStateDump({"VOLUME -20.5"});
    ASSERT_TRUE(c.connectAndRun());
    c.peer.waitForCommand("get_current_state");
    // These names are accepted with true but must not reach the unit: the first command popped
    // below is already the volume.
    for (const char* local : {"ftp_backup now", "open_vnc", "mic_upload", "prefs", "cloud_sync"})
        EXPECT_TRUE(c.client.send(local)) << local;
    // The relative steps are rewritten to absolute volumes. Both are expected to start from the
    // reported -20.5: one up gives -19.5, one down gives -21.5, not -20.5 as it would be if the
    // second built on the first.
    EXPECT_TRUE(c.client.send("dvol+"));
    EXPECT_TRUE(c.client.send("dvol-"));
    EXPECT_FALSE(c.client.send("shutdown")) << "no access code set";
    EXPECT_FALSE(c.client.setPowerOffAccessCode("short"));
    ASSERT_TRUE(c.client.setPowerOffAccessCode("Q7ZK2M9XW4"));
    EXPECT_TRUE(c.client.send("shutdown"));
    // The prefix and 9000 letters make 9006 characters, more than the default buffer of 8192. The
    // "mute 0" after it shows that no part of the long command was sent.
    EXPECT_FALSE(c.client.send("label " + std::string(9000, 'x'))) << "a command longer than the buffer is refused";
    EXPECT_TRUE(c.client.send("mute 0"));
    EXPECT_EQ(c.peer.popCommandWait(), "volume -19.5");
    EXPECT_EQ(c.peer.popCommandWait(), "volume -21.5");
    EXPECT_EQ(c.peer.popCommandWait(), "power_off_SECURED_Q7ZK2M9XW4");
    EXPECT_EQ(c.peer.popCommandWait(), "mute 0");
    // One asterisk stands for each of the ten characters of the code.
    EXPECT_TRUE(log.contains("[network/telnet] Remote CMD: power_off_SECURED_**********"));
    EXPECT_FALSE(log.contains("Q7ZK2M9XW4")) << "the access code is never logged";
}

TEST(TelnetSession, ShutdownToOtherUnitsSendsNothing)
{
    Connection c("127.0.0.35"); // class 5
    // The code is set before the connect here and after it in the previous test; both orders are
    // accepted.
    ASSERT_TRUE(c.client.setPowerOffAccessCode("Q7ZK2M9XW4"));
    ASSERT_TRUE(c.connectAndRun());
    c.peer.waitForCommand("get_current_state");
    EXPECT_FALSE(c.client.send("dvol+")) << "volume unknown: no step from it";
    // Returns true although nothing is sent: "mute 1" is the next command the unit sees. The unit
    // in the previous test gets a power-off command for the same call.
    EXPECT_TRUE(c.client.send("shutdown"));
    EXPECT_TRUE(c.client.send("mute 1"));
    EXPECT_EQ(c.peer.popCommandWait(), "mute 1");
}

TEST(TelnetSession, DisconnectSaysByeFirst)
{
    Connection c("127.0.0.36");
    ASSERT_TRUE(c.connectAndRun());
    c.client.disconnect();
    EXPECT_TRUE(c.peer.waitForCommand("bye"));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200");
    // With the connection already released, a second call adds only 104 and repeats neither 100
    // nor 200.
    c.client.disconnect();
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200,104");
}

TEST(TelnetSession, PeerCloseMidLineKeepsTheWholeLines)
{
    Connection c("127.0.0.37");
    ASSERT_TRUE(c.connectAndRun());
    // "MUTE 1" has its line end and must take effect. "DIM" has none when the connection closes,
    // so it must be dropped and not read as a command.
    c.peer.sendRaw("MUTE 1\nDIM");
    c.peer.closeConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    // An orderly close by the unit gives 2 and then 200. There is no 100, because the user did not
    // ask for the end.
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,2,200");
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_FALSE(c.client.isDimmed());
    EXPECT_FALSE(c.client.isConnected());
}

TEST(TelnetSession, PeerResetIsAnError)
{
    Connection c("127.0.0.38");
    ASSERT_TRUE(c.connectAndRun());
    c.peer.resetConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    // A reset makes the read fail instead of reporting the end of the stream, so it counts as
    // error 102 and not as close 2.
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,102,200");
}

TEST(TelnetSession, SilentUnitEndsInASessionTimeout)
{
    Connection c("127.0.0.39");
    c.peer.setSilent(true);
    // Timespan takes seconds and microseconds, so the session limit is 300 ms and the reactor
    // timeout 50 ms. The shorter reactor timeout leaves room for several wake-ups within the
    // session limit.
    c.client.setSessionTimeout(Poco::Timespan(0, 300000));
    c.client.setReactorTimeout(Poco::Timespan(0, 50000));
    // Succeeds even with a silent unit, since connect does not wait for the session to run.
    ASSERT_TRUE(c.client.connect(c.host, c.peer.port(), false));
    ASSERT_TRUE(c.statuses.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,102,200");
    // A reset ends with the same codes, so the error text is what identifies the time-out.
    EXPECT_NE(c.client.lastError().find("time-out"), std::string::npos) << c.client.lastError();
}

TEST(TelnetSession, RefusedConnectAndDisconnectWithoutConnection)
{
    Client refused;
    StatusRecorder statuses(refused);
    // Nothing may listen on this fixed port. The codes are compared right after the call, so they
    // have to be fired from within connect itself.
    EXPECT_FALSE(refused.connect("127.0.0.42", 47998, false));
    EXPECT_EQ(StatusRecorder::text(statuses.statuses()), "102,200");

    Client idle;
    StatusRecorder idleStatuses(idle);
    idle.disconnect();
    EXPECT_EQ(StatusRecorder::text(idleStatuses.statuses()), "104");
}

TEST(TelnetSession, MisbehavingUnitsStillGiveTheirState)
{
    // setUp changes the unit before the connect, so it also affects the banner and the state dump.
    // afterRunning sends its lines once the session runs.
    struct Case {
        const char* name;
        std::function<void(TelnetUnitPeer&)> setUp;
        std::function<void(TelnetUnitPeer&)> afterRunning;
    };
    // Each case must end with the same single preset. The 20000-character line exceeds the
    // 8192-byte buffer and has to be skipped up to its line end without losing the label behind
    // it. Among the bad lines, 99999999999 does not fit a 32-bit integer and MUTE lacks its value.
    const Case cases[] = {
        {"carriage returns", [](auto& p) { p.setLineEnd("\r\n"); }, [](auto& p) { p.sendLines({"LABEL 1: Movie"}); }},
        {"one byte at a time", [](auto& p) { p.setSplitBytes(true); },
         [](auto& p) { p.sendLines({"LABEL 1: Movie"}); }},
        {"line longer than the buffer", [](auto&) {},
         [](auto& p) { p.sendRaw(std::string(20000, 'x') + "\nLABEL 1: Movie\n"); }},
        {"bad lines", [](auto&) {},
         [](auto& p) { p.sendLines({"METERS_IN", "LABEL 99999999999: x", "MUTE", "LABEL 1: Movie"}); }},
    };
    // Indexed in step with the cases, so a new case needs an address here too.
    const char* addresses[] = {"127.0.0.43", "127.0.0.44", "127.0.0.45", "127.0.0.46"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Connection c(addresses[i]);
        // Starts with no presets, so the single one found later must come from the lines sent
        // after the session runs.
        c.peer.setStateDump({"LABELS_CLEAR"});
        cases[i].setUp(c.peer);
        ASSERT_TRUE(c.connectAndRun()) << cases[i].name;
        cases[i].afterRunning(c.peer);
        c.peer.sendLines({"OK"});
        EXPECT_TRUE(waitUntil([&] { return c.client.presets().size() == 1; })) << cases[i].name;
        EXPECT_EQ(c.client.presets().begin()->second, "Movie") << cases[i].name;
        EXPECT_TRUE(c.client.isConnected()) << cases[i].name;
    }
}

// The reader's values are not checked. The test is there to bring out crashes and data races
// between the getters and the thread that applies the unit's lines.
TEST(TelnetSession, StateReadWhileTheUnitChangesIt)
{
    Connection c("127.0.0.47");
    ASSERT_TRUE(c.connectAndRun());
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            const auto presets = c.client.presets();
            const auto speakers = c.client.speakers();
            std::string name;
            c.client.currentPreset(name);
            (void)presets;
            (void)speakers;
        }
    });
    for (int i = 0; i < 200; ++i)
        c.peer.sendLines({"LABELS_CLEAR", "LABEL 1: A", "LABEL 2: B", "OK", "SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "OK",
                          "CURRENT_PRESET 1"});
    // Sent last, so once the client is muted it has worked through all the rounds before.
    c.peer.sendLines({"MUTE 1"});
    // Has to stay an EXPECT: an ASSERT would return before the join, and destroying a joinable
    // std::thread ends the program.
    EXPECT_TRUE(waitUntil([&] { return c.client.isMuted(); }));
    done = true;
    reader.join();
}

TEST(TelnetSession, ManyConnectionCyclesLeaveNoThreadBehind)
{
    TelnetUnitPeer peer("127.0.0.48");
    // Taken once the unit exists, so that threads it has already started are not counted as left
    // behind.
    const int before = threadCount();
    for (int i = 0; i < 200; ++i) {
        auto client = std::make_unique<Client>();
        StatusRecorder statuses(*client);
        ASSERT_TRUE(client->connect("127.0.0.48", peer.port(), false)) << "cycle " << i;
        ASSERT_TRUE(waitUntil([&] { return client->sessionState() == Client::Running; })) << "cycle " << i;
        // Odd cycles are ended by the unit and even ones by the client, so both ways of closing
        // are covered.
        if (i % 2)
            peer.closeConnection();
        else
            client->disconnect();
        ASSERT_TRUE(statuses.waitFor(200)) << "cycle " << i;
        // The recorder outlives the client within the cycle, so it must let go before reset()
        // destroys the client.
        statuses.detach();
        client.reset();
        ASSERT_TRUE(waitUntil([&] { return peer.connections() == i + 1; }));
        peer.waitForDisconnection();
    }
    // Polled because a thread can stay listed for a moment after its work has ended.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; })) << threadCount() << " threads, " << before;
}

// Calls disconnect() from inside a status callback. Waiting there for the reactor thread to finish
// would be that thread waiting for itself.
TEST(TelnetSession, DisconnectFromTheCloseReportOnTheReactorThread)
{
    Connection c("127.0.0.49");
    ASSERT_TRUE(c.connectAndRun());
    struct OnClose {
        Client* client;
        void onStatus(const void*, const Client::SocketClientArgs& args)
        {
            if (args.status == Client::StatusPeerClosed)
                client->disconnect(); // only asks the loop to end: this is the reactor thread
        }
    } onClose{&c.client};
    // Subscribed after the recorder in Connection, so the recorder notes 2 before this handler's
    // disconnect() leads to 100.
    c.client.socketEvent += Poco::delegate(&onClose, &OnClose::onStatus);
    c.peer.closeConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    c.client.socketEvent -= Poco::delegate(&onClose, &OnClose::onStatus);
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,2,100,200");
    // Shows that the final 200 still came from the reactor thread, after the handler had returned.
    EXPECT_TRUE(c.statuses.firedOnPocoThread(200));
}
