/*
 * Runs a telnet monitoring client against a scripted unit on loopback and checks the lines sent,
 * the state kept and the events reported. A session sends its identification, then asks for the
 * full state, and counts as running after the unit has confirmed both. From then on setters only
 * send lines, and the client's state changes when the unit's own lines come back. The client works
 * on a reactor thread, so the tests wait on a condition or on a final status of 200 before they
 * compare. Recorders attached to the client collect statuses, events and notifications under
 * locks.
 */
#include "telnet/StreamSocketTelnetMonitoringClient.h"

#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "StatusRecorder.h"
#include "TelnetUnitPeer.h"
#include "Waiting.h"
#include "base/Logger.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Sorvane::Communication::Telnet;
using SorvaneTest::LogCapture;
using SorvaneTest::NotificationRecorder;
using SorvaneTest::StatusRecorder;
using SorvaneTest::TelnetUnitPeer;
using SorvaneTest::threadCount;
using SorvaneTest::waitUntil;
using namespace std::chrono_literals;
using Client = StreamSocketTelnetMonitoringClient;

namespace {

// Records the status of each monitoring event for as long as it lives. It holds a reference, so
// the client must outlive it.
class MonitoringEvents {
public:
    explicit MonitoringEvents(Client& client) : _client(client)
    {
        _client.monitoringEvent += Poco::delegate(this, &MonitoringEvents::onEvent);
    }
    // Removal works with a newly made delegate, because Poco finds the entry by comparing target
    // and method.
    ~MonitoringEvents() { _client.monitoringEvent -= Poco::delegate(this, &MonitoringEvents::onEvent); }
    std::vector<int> seen()
    {
        // Events can arrive on the reactor thread while a test reads, so both sides lock and the
        // reader gets a copy.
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

// One unit on its own address and a client connected to it.
struct Connection {
    // The default buffer of 8192 bytes is the limit named in the warning about overlong lines.
    explicit Connection(const std::string& address, std::size_t buffer = 8192)
        : peer(address), client(buffer), statuses(client), events(client), notifications(&client), host(address)
    {
    }

    // A successful connect is not enough: the handshake follows it, and setters are refused until
    // the session is running. False means that either step failed.
    bool connectAndRun()
    {
        return client.connect(host, peer.port(), false) &&
               waitUntil([&] { return client.sessionState() == Client::Running; });
    }

    // Declaration order matters: the recorders below are built after the client and destroyed
    // before it, so they can detach from a live object.
    TelnetUnitPeer peer;
    Client client;
    StatusRecorder statuses;
    MonitoringEvents events;
    NotificationRecorder notifications;
    std::string host;
};

} // namespace

// Follows a full session from banner to disconnect.
TEST(TelnetSession, BannerIdentificationAndFullState)
{
    Connection c("127.0.0.30");
    // There is no OK among these lines, so the preset list is still open when CURRENT_PRESET and
    // IDENTS arrive.
    c.peer.setStateDump({"MUTE 1", "VOLUME -20.0", "LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix",
                         "CURRENT_PRESET 2", "IDENTS kx4,kx4_hifi"});
    EXPECT_FALSE(c.client.setMute(true)) << "nothing goes out before the session runs";
    ASSERT_TRUE(c.connectAndRun());
    EXPECT_EQ(c.peer.popCommandWait(), "id euconGateway");
    EXPECT_EQ(c.peer.popCommandWait(), "get_current_state");
    EXPECT_EQ(c.client.srpid(), 5243171);
    EXPECT_EQ(c.client.version(), "3.2.1rc4+");
    // The unit's id alone gives class 5, as 5243171 / 1048576 is 5 with 291 left over. The class
    // of 4 comes from the IDENTS line, which wins.
    EXPECT_EQ(c.client.classId(), 4);
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_FLOAT_EQ(c.client.volume(), -20.0f);
    EXPECT_TRUE(waitUntil([&] { return c.events.seen().size() == 2; }));
    EXPECT_EQ(c.events.seen(), (std::vector<int>{0, 1}));
    // CURRENT_PRESET is reported as soon as it is read, already with its name. The list is
    // announced later, when it is complete, and the current preset is then reported again.
    EXPECT_EQ(NotificationRecorder::join(c.notifications.take()),
              "mute 1 | volume -20 '-20.0 dB' | currentPreset 2 'Music Mix' | presets {1:Movie,2:Music Mix} | "
              "currentPreset 2 'Music Mix'");
    c.client.disconnect();
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200");
}

// A banner that does not match leaves id 0 and an empty version, but must not stop the handshake.
TEST(TelnetSession, UnknownBannerStillIdentifies)
{
    Connection c("127.0.0.31");
    c.peer.setBanner("Hello");
    ASSERT_TRUE(c.connectAndRun());
    EXPECT_EQ(c.client.srpid(), 0);
    EXPECT_EQ(c.client.version(), "");
    EXPECT_EQ(c.peer.popCommandWait(), "id euconGateway");
}

// Steps through the handshake by hand and tries commands and state lines in each phase.
TEST(TelnetSession, OnlySessionLinesGoOutBeforeRunning)
{
    Connection c("127.0.0.32");
    // Empty answers replace the unit's automatic ones, so the session stays in each phase until
    // the test sends the OK.
    c.peer.addResponse("id euconGateway", {}); // the unit confirms only when told
    c.peer.addResponse("get_current_state", {});
    ASSERT_TRUE(c.client.connect(c.host, c.peer.port(), false));
    ASSERT_TRUE(c.peer.waitForCommand("id euconGateway"));
    EXPECT_EQ(c.client.sessionState(), Client::IdentificationSent);
    EXPECT_FALSE(c.client.setMute(true));
    EXPECT_FALSE(c.client.send("dvol+"));
    // The OK confirms the identification. The MUTE line before it arrives too early and must be
    // dropped.
    c.peer.sendLines({"MUTE 1", "OK"});
    ASSERT_TRUE(c.peer.waitForCommand("get_current_state"));
    EXPECT_EQ(c.client.sessionState(), Client::FullStateRequested);
    EXPECT_FALSE(c.client.isMuted()) << "lines before the full-state request are not state";
    EXPECT_FALSE(c.client.setMute(true));
    // The same two lines again: now MUTE counts as state, and the OK ends the full state and
    // starts the session.
    c.peer.sendLines({"MUTE 1", "OK"});
    ASSERT_TRUE(waitUntil([&] { return c.client.sessionState() == Client::Running; }));
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_TRUE(c.client.setMute(false));
    EXPECT_EQ(c.peer.popCommandWait(), "mute 0");
}

// Checks both directions of a setter: the line that goes out and the state that changes when the
// unit answers.
TEST(TelnetSession, SettersAreAnsweredWithStateLines)
{
    Connection c("127.0.0.33");
    c.peer.setStateDump({"VOLUME -30.0"});
    ASSERT_TRUE(c.connectAndRun());
    // Also moves past the handshake lines, so that the next command popped is the first setter's.
    c.peer.waitForCommand("get_current_state");
    EXPECT_TRUE(c.client.setMute(true));
    EXPECT_TRUE(c.client.setVolume(-20.0f));
    EXPECT_TRUE(c.client.setBassManagement(1));
    EXPECT_EQ(c.peer.popCommandWait(), "mute 1");
    EXPECT_EQ(c.peer.popCommandWait(), "volume -20.0");
    EXPECT_EQ(c.peer.popCommandWait(), "use_bass_mnagmt 1");
    // All three values come from the unit's answers; the volume starts at -30 from the dump.
    EXPECT_TRUE(waitUntil([&] { return c.client.isMuted() && c.client.volume() == -20.0f &&
                                       c.client.isBassManagementEnabled(); }));
    EXPECT_FALSE(c.client.isDimmed()) << "setters change nothing themselves";
}

// Some commands never leave the client, and others are rewritten on the way out. The order of the
// popped lines shows which is which.
TEST(TelnetSession, FilteredAndRewrittenCommands)
{
    LogCapture log(0x1F);
    Connection c("127.0.0.34");
    // 8388609 = 8 * 1048576 + 1, hence class 8, for which "shutdown" is turned into the secured
    // power-off line.
    c.peer.setBanner("Welcome on Sorvane Vantorix (Version 4.0.1, ID 8388609)"); // class 8
    c.peer.setStateDump({"VOLUME -20.5"});
    // Both steps go from the volume the unit last reported: an answer to the first must not arrive between them.
    c.peer.setAnswerSetters(false);
    ASSERT_TRUE(c.connectAndRun());
    c.peer.waitForCommand("get_current_state");
    // Accepted with true but handled without the unit: the first line popped below is already a
    // volume.
    for (const char* local : {"ftp_backup now", "open_vnc", "mic_upload", "prefs", "cloud_sync"})
        EXPECT_TRUE(c.client.send(local)) << local;
    // A step is sent as an absolute volume one decibel away: -20.5 gives -19.5 up and -21.5 down.
    // Both start from the same reported value, since the first step does not change it.
    EXPECT_TRUE(c.client.send("dvol+"));
    EXPECT_TRUE(c.client.send("dvol-"));
    EXPECT_FALSE(c.client.send("shutdown")) << "no access code set";
    // A refused code leaves none set; only the one below makes the shutdown possible.
    EXPECT_FALSE(c.client.setPowerOffAccessCode("short"));
    ASSERT_TRUE(c.client.setPowerOffAccessCode("Q7ZK2M9XW4"));
    EXPECT_TRUE(c.client.send("shutdown"));
    // "label " and 9000 characters make 9006 bytes against a buffer of 8192. The "mute 0" popped
    // right after the power-off line shows that no part of it was sent.
    EXPECT_FALSE(c.client.send("label " + std::string(9000, 'x'))) << "a command longer than the buffer is refused";
    EXPECT_TRUE(c.client.send("mute 0"));
    EXPECT_EQ(c.peer.popCommandWait(), "volume -19.5");
    EXPECT_EQ(c.peer.popCommandWait(), "volume -21.5");
    EXPECT_EQ(c.peer.popCommandWait(), "power_off_SECURED_Q7ZK2M9XW4");
    EXPECT_EQ(c.peer.popCommandWait(), "mute 0");
    c.peer.sendLines({"VOLUME -19.5"});
    ASSERT_TRUE(waitUntil([&] { return c.client.volume() == -19.5f; }));
    EXPECT_TRUE(c.client.send("dvol-"));
    EXPECT_EQ(c.peer.popCommandWait(), "volume -20.5") << "the next step goes from the unit's new volume";
    // The log keeps the command but shows one asterisk for each of the ten characters of the code.
    EXPECT_TRUE(log.contains("[network/telnet] Remote CMD: power_off_SECURED_**********"));
    EXPECT_FALSE(log.contains("Q7ZK2M9XW4")) << "the access code is never logged";
}

// The same command and a valid code, but another class of unit: send() returns true and no line
// goes out, so "mute 1" is the first thing the unit sees.
TEST(TelnetSession, ShutdownToOtherUnitsSendsNothing)
{
    Connection c("127.0.0.35"); // class 5
    ASSERT_TRUE(c.client.setPowerOffAccessCode("Q7ZK2M9XW4"));
    ASSERT_TRUE(c.connectAndRun());
    c.peer.waitForCommand("get_current_state");
    // This dump has no VOLUME line, and without a reported volume there is nothing to step from.
    EXPECT_FALSE(c.client.send("dvol+")) << "volume unknown: no step from it";
    EXPECT_TRUE(c.client.send("shutdown"));
    EXPECT_TRUE(c.client.send("mute 1"));
    EXPECT_EQ(c.peer.popCommandWait(), "mute 1");
}

// The closing line must reach the unit before the socket ends.
TEST(TelnetSession, DisconnectSaysByeFirst)
{
    Connection c("127.0.0.36");
    ASSERT_TRUE(c.connectAndRun());
    c.client.disconnect();
    EXPECT_TRUE(c.peer.waitForCommand("bye"));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200");
    // Without a connection, a second call reports 104 and repeats neither 100 nor 200.
    c.client.disconnect();
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,100,200,104");
}

// An orderly close by the unit gives status 2 before the final 200.
TEST(TelnetSession, PeerCloseMidLineKeepsTheWholeLines)
{
    Connection c("127.0.0.37");
    ASSERT_TRUE(c.connectAndRun());
    // "DIM" has no line end. The complete MUTE line must be applied and the fragment dropped with
    // the connection.
    c.peer.sendRaw("MUTE 1\nDIM");
    c.peer.closeConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,2,200");
    EXPECT_TRUE(c.client.isMuted());
    EXPECT_FALSE(c.client.isDimmed());
    EXPECT_FALSE(c.client.isConnected());
}

// A reset, unlike an orderly close, is reported as 102.
TEST(TelnetSession, PeerResetIsAnError)
{
    Connection c("127.0.0.38");
    ASSERT_TRUE(c.connectAndRun());
    c.peer.resetConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,102,200");
}

// The unit accepts the connection but never speaks, so connect succeeds and the failure comes
// later from the reactor.
TEST(TelnetSession, SilentUnitEndsInASessionTimeout)
{
    Connection c("127.0.0.39");
    c.peer.setSilent(true);
    // Timespan takes seconds and microseconds: 300 ms for the session, and below it 50 ms for the
    // reactor, whose shorter period lets the limit be noticed soon after it passes.
    c.client.setSessionTimeout(Poco::Timespan(0, 300000));
    c.client.setReactorTimeout(Poco::Timespan(0, 50000));
    ASSERT_TRUE(c.client.connect(c.host, c.peer.port(), false));
    ASSERT_TRUE(c.statuses.waitFor(200));
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,102,200");
    // The statuses equal those of a reset; only the error text tells the two apart.
    EXPECT_NE(c.client.lastError().find("time-out"), std::string::npos) << c.client.lastError();
}

// A refused connect reports 102 and 200 without a 0 before them. Disconnecting a client that never
// connected reports 104 alone.
TEST(TelnetSession, RefusedConnectAndDisconnectWithoutConnection)
{
    Client refused;
    StatusRecorder statuses(refused);
    EXPECT_FALSE(refused.connect("127.0.0.42", 47998, false));
    EXPECT_EQ(StatusRecorder::text(statuses.statuses()), "102,200");

    Client idle;
    StatusRecorder idleStatuses(idle);
    idle.disconnect();
    EXPECT_EQ(StatusRecorder::text(idleStatuses.statuses()), "104");
}

// Each case disturbs the input in its own way and then sends the same good LABEL line, so one
// preset named "Movie" proves that the reader recovered.
TEST(TelnetSession, MisbehavingUnitsStillGiveTheirState)
{
    struct Case {
        const char* name;
        // Runs before the connection, for settings that must cover the handshake too; the next
        // function runs once the session is up.
        std::function<void(TelnetUnitPeer&)> setUp;
        std::function<void(TelnetUnitPeer&)> afterRunning;
        std::vector<std::string> warnings; // all of them, in order
    };
    // In the last case the label number is too large for 32 bits and MUTE has no value, so both
    // are skipped with a warning. METERS_IN without values is passed over silently.
    const Case cases[] = {
        {"carriage returns", [](auto& p) { p.setLineEnd("\r\n"); }, [](auto& p) { p.sendLines({"LABEL 1: Movie"}); },
         {}},
        {"one byte at a time", [](auto& p) { p.setSplitBytes(true); },
         [](auto& p) { p.sendLines({"LABEL 1: Movie"}); }, {}},
        // One warning for the line, not one for each buffer it fills.
        {"line longer than the buffer", [](auto&) {},
         [](auto& p) { p.sendRaw(std::string(20000, 'x') + "\nLABEL 1: Movie\n"); },
         {"[network/telnet] Line longer than 8192 bytes dropped"}},
        {"bad lines", [](auto&) {},
         [](auto& p) { p.sendLines({"METERS_IN", "LABEL 99999999999: x", "MUTE", "LABEL 1: Movie"}); },
         {"[network/telnet] Bad state line skipped: LABEL 99999999999: x",
          "[network/telnet] Bad state line skipped: MUTE"}},
    };
    const char* addresses[] = {"127.0.0.43", "127.0.0.44", "127.0.0.45", "127.0.0.46"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A new capture for each case, so its lines belong to that case alone.
        LogCapture log(Sorvane::LogWarning);
        Connection c(addresses[i]);
        c.peer.setStateDump({"LABELS_CLEAR"});
        cases[i].setUp(c.peer);
        ASSERT_TRUE(c.connectAndRun()) << cases[i].name;
        cases[i].afterRunning(c.peer);
        c.peer.sendLines({"OK"});
        // Waiting for the preset also settles the log: the faulty lines were sent before it and
        // are read in order.
        EXPECT_TRUE(waitUntil([&] { return c.client.presets().size() == 1; })) << cases[i].name;
        EXPECT_EQ(c.client.presets().begin()->second, "Movie") << cases[i].name;
        EXPECT_TRUE(c.client.isConnected()) << cases[i].name;
        EXPECT_EQ(log.lines(), cases[i].warnings) << cases[i].name;
    }
}

// One thread copies the state while the reactor keeps rebuilding it. What counts is that readers
// never meet a half-changed container.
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
    // Every round clears and refills both lists, so the reader often falls into the middle of a
    // change.
    for (int i = 0; i < 200; ++i)
        c.peer.sendLines({"LABELS_CLEAR", "LABEL 1: A", "LABEL 2: B", "OK", "SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "OK",
                          "CURRENT_PRESET 1"});
    // Sent last, so once it is applied all the rounds before it have been read.
    c.peer.sendLines({"MUTE 1"});
    // Only an expectation, because a return from here would destroy a joinable thread and end the
    // whole program.
    EXPECT_TRUE(waitUntil([&] { return c.client.isMuted(); }));
    done = true;
    reader.join();
}

// Opens and ends 200 sessions and compares the number of threads before and after.
TEST(TelnetSession, ManyConnectionCyclesLeaveNoThreadBehind)
{
    TelnetUnitPeer peer("127.0.0.48");
    // Counted after the peer exists, so that its own threads are part of the base.
    const int before = threadCount();
    for (int i = 0; i < 200; ++i) {
        auto client = std::make_unique<Client>();
        StatusRecorder statuses(*client);
        ASSERT_TRUE(client->connect("127.0.0.48", peer.port(), false)) << "cycle " << i;
        ASSERT_TRUE(waitUntil([&] { return client->sessionState() == Client::Running; })) << "cycle " << i;
        // Odd cycles are closed by the unit and even ones by the client, so both ways of ending
        // run 100 times.
        if (i % 2)
            peer.closeConnection();
        else
            client->disconnect();
        ASSERT_TRUE(statuses.waitFor(200)) << "cycle " << i;
        // Must come before the reset below: the recorder is still attached to this client.
        statuses.detach();
        client.reset();
        // The peer serves all cycles, so its count is i + 1 here; waiting for it and for the
        // disconnection keeps one cycle from running into the next.
        ASSERT_TRUE(waitUntil([&] { return peer.connections() == i + 1; }));
        peer.waitForDisconnection();
    }
    // Waits, since a finished thread may take a moment to disappear from the count.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= before; })) << threadCount() << " threads, " << before;
}

// Calls disconnect() from inside a status handler, on the thread that disconnect would otherwise
// have to wait for.
TEST(TelnetSession, DisconnectFromTheCloseReportOnTheReactorThread)
{
    Connection c("127.0.0.49");
    ASSERT_TRUE(c.connectAndRun());
    struct OnClose {
        Client* client;
        void onStatus(const void*, const Client::SocketClientArgs& args)
        {
            // Reacts to this one status only, so the 100 and 200 that its own call brings about do
            // not call disconnect() again.
            if (args.status == Client::StatusPeerClosed)
                client->disconnect(); // only asks the loop to end: this is the reactor thread
        }
    } onClose{&c.client};
    c.client.socketEvent += Poco::delegate(&onClose, &OnClose::onStatus);
    c.peer.closeConnection();
    ASSERT_TRUE(c.statuses.waitFor(200));
    // The handler lives on this stack frame and has to be detached before it ends.
    c.client.socketEvent -= Poco::delegate(&onClose, &OnClose::onStatus);
    // A plain close by the unit gives 0,2,200; the nested disconnect adds the 100 in between.
    EXPECT_EQ(StatusRecorder::text(c.statuses.withoutTimeouts()), "0,2,100,200");
    EXPECT_TRUE(c.statuses.firedOnPocoThread(200));
}

// Sends the kinds of state lines one row at a time over a single connection, and checks the
// notifications and the getters after each.
TEST(TelnetSession, EveryStateLineRowThroughTheUnit)
{
    struct RowCase {
        const char* name;
        std::vector<std::string> lines;
        // The shown volume is volume, dim, offset and preset output volume added up. With -20
        // reported, dim takes 20 off for -40, an offset of 3 gives -37, a new volume of -10 gives
        // -27, and an output volume of -2 gives -29. The reported volume itself stays as the unit
        // sent it.
        const char* notifications;
        // Looks at the client's getters after the row. The current downmix is an index and not the
        // unit's number: in the list 3, 5 the line "DOWNMIX 5" gives 1.
        std::function<bool(Connection&)> holds;
    };
    // Six speakers numbered 0 to 5 set the six low bits of the available mask, hence 0x3F.
    const std::vector<std::string> fiveOne = {"SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "SPEAKER 1: 'R'", "SPEAKER 2: 'C'",
                                              "SPEAKER 3: 'LFE'", "SPEAKER 4: 'LS'", "SPEAKER 5: 'RS'", "OK"};
    // Each row builds on the state the rows above it left.
    const RowCase rows[] = {
        {"mute", {"MUTE 1"}, "mute 1", [](auto& c) { return c.client.isMuted(); }},
        {"dim", {"DIM 1"}, "dim 1 | volume -20 '-40.0 dB'", [](auto& c) { return c.client.isDimmed(); }},
        {"meters in", {"METERS_IN -10.0 -12.0"}, "", [](auto&) { return true; }},
        {"meters out", {"METERS_OUT -3.0"}, "", [](auto&) { return true; }},
        {"bypass", {"BYPASS 1"}, "bypass 1", [](auto& c) { return c.client.isBypassed(); }},
        {"volume offset", {"VOLUME_OFFSET 3"}, "volume -20 '-37.0 dBC'",
         [](auto& c) { return c.client.volume() == -20.0f; }},
        {"volume", {"VOLUME -10.0"}, "volume -10 '-27.0 dBC'", [](auto& c) { return c.client.volume() == -10.0f; }},
        {"preset output volume", {"PRESET_OUTPUT_VOLUME -2"}, "volume -10 '-29.0 dBC'",
         [](auto& c) { return c.client.displayVolume() == -29.0f; }},
        {"preset list", {"LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix", "OK"},
         "presets {1:Movie,2:Music Mix} | currentPreset 0 'Builtin'",
         [](auto& c) { return c.client.presets().size() == 2; }},
        {"profile list", {"PROFILES_CLEAR", "PROFILE 3: Cinema", "OK"}, "profiles {3:Cinema}",
         [](auto& c) { return c.client.profiles().size() == 1; }},
        {"source list", {"SOURCES_CHANGED", "OPTSOURCE 1 Analog", "OK"}, "",
         [](auto& c) { return c.client.sources() == std::map<int, std::string>{{1, "Analog"}}; }},
        {"speaker list", fiveOne, "", [](auto& c) { return c.client.speakerFunction().available == 0x3Fu; }},
        {"downmix list", {"DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "DOWNMIX 5: Mono", "OK"},
         "downmixes [3:Stereo3,5:Mono5] current -1", [](auto& c) { return c.client.hasDownmixes(); }},
        {"current downmix", {"DOWNMIX 5"}, "downmixCurrent [3:Stereo3,5:Mono5] current 1",
         [](auto& c) { return c.client.downmixes().current == 1; }},
        {"drc", {"DRC 1"}, "drc 1", [](auto& c) { return c.client.isDRCEnabled(); }},
        {"speaker function", {"SPEAKER_FUNCTION 7 1"}, "speakerFunction mode 0 channels 0x7 available 0x3f",
         [](auto& c) { return c.client.isFrontSolo() && !c.client.isSubSolo(); }},
        {"profile number", {"PROFILE 3"}, "currentProfile 3 'Cinema'",
         [](auto& c) { std::string n; return c.client.currentProfile(n) == 3 && n == "Cinema"; }},
        {"current profile", {"CURRENT_PROFILE 3"}, "currentProfile 3 'Cinema'", [](auto&) { return true; }},
        {"meta preset loaded", {"META_PRESET_LOADED 3"}, "currentProfile 3 'Cinema'", [](auto&) { return true; }},
        {"current preset", {"CURRENT_PRESET 2"}, "currentPreset 2 'Music Mix'",
         [](auto& c) { std::string n; return c.client.currentPreset(n) == 2 && n == "Music Mix"; }},
        {"source", {"SOURCE 1"}, "", [](auto& c) { return c.client.source() == 1; }},
        {"sampling rate", {"SRATE 96000"}, "audioStatus rate 96000 sync 0 master 0",
         [](auto& c) { return c.client.samplingRate() == 96000; }},
        {"sync status", {"AUDIOSYNC_STATUS 1"}, "audioStatus rate 96000 sync 1 master 0",
         [](auto& c) { return c.client.syncStatus(); }},
        {"stop running", {"STOP_RUNNING"}, "", [](auto& c) { return c.client.isComputing(); }},
        {"start running", {"START_RUNNING"}, "", [](auto& c) { return !c.client.isComputing(); }},
        {"sync master", {"AUDIOSYNC Master"}, "audioStatus rate 96000 sync 1 master 1",
         [](auto& c) { return c.client.syncMaster(); }},
        {"bass management", {"BASS_MANAGEMENT 1 FREQ 80"}, "",
         [](auto& c) { return c.client.isBassManagementEnabled(); }},
        {"remapping mode", {"REMAPPING_MODE autoroute"}, "", [](auto& c) { return c.client.remappingMode() == 2; }},
        {"optimization", {"OPTIMIZATION 1, CORRECTION 1, LEVEL_ALIGNMENT 0, TIME_ALIGNMENT 0"}, "",
         [](auto& c) { return c.client.optimizationBits() == 3; }},
        {"idents", {"IDENTS kx4,kx4_hifi"}, "",
         [](auto& c) { return c.client.classId() == 4 && c.events.seen() == std::vector<int>{0, 1}; }},
        {"net status eth",
         {R"(NETSTATUS ETH LINK "Connected" DHCP "0" IP "192.168.1.20" NETMASK "255.255.255.0" GATEWAY "g" DNS "d")"},
         "",
         [](auto& c) {
             // The gateway and DNS fields of the line are present but not compared.
             return c.client.linkUp() && c.client.dhcpDiffers() && c.client.ipAddress() == "192.168.1.20" &&
                    c.client.netmask() == "255.255.255.0";
         }},
        {"service status", {R"(NETSTATUS SERVICE_STATUS "Connected to Sorvane Audio Server")"}, "",
         [](auto& c) { return c.client.serviceLinkUp(); }},
        {"ok without a list", {"OK"}, "", [](auto&) { return true; }},
    };
    Connection c("127.0.0.18");
    c.peer.setStateDump({"VOLUME -20.0"});
    ASSERT_TRUE(c.connectAndRun());
    ASSERT_TRUE(waitUntil([&] { return c.client.volume() == -20.0f; }));
    // Drops what the dump caused, so the first row starts with an empty recorder.
    c.notifications.take();
    int mark = 1000;
    for (const RowCase& row : rows) {
        // An SRPID line closes every row: once it is applied, so is the row.
        std::vector<std::string> lines = row.lines;
        // Each row gets a new number, starting at 1001, so a mark left by an earlier row cannot
        // end the wait too soon.
        lines.push_back("SRPID " + std::to_string(++mark));
        c.peer.sendLines(lines);
        // Ends the test on failure, because the later rows depend on the state this one should
        // have left.
        ASSERT_TRUE(waitUntil([&] { return c.client.srpid() == mark; })) << row.name;
        EXPECT_EQ(NotificationRecorder::join(c.notifications.take()), row.notifications) << row.name;
        EXPECT_TRUE(row.holds(c)) << row.name;
    }
}

// Calls the setters one after another and compares the exact line each one sends.
TEST(TelnetSession, EverySetterLineReachesTheUnit)
{
    struct SetterCase {
        std::function<bool(Client&)> call;
        const char* line;
    };
    // Solo lines start from the dump's mask of 8. Front adds speakers 0 to 2, 8 + 7 = 15; surround
    // adds 4 and 5, 8 + 48 = 56; height finds no speaker and leaves 8; sub off clears it to 0. A
    // mask of all available speakers is sent as 0. The last number is 1 for mode 0 and 0 for mode
    // 1. A downmix is looked up by name, and an unknown name sends -1. Volumes are cut to one
    // decimal.
    const SetterCase setters[] = {
        {[](auto& c) { return c.setBypass(true); }, "bypass 1"},
        {[](auto& c) { return c.setBypass(false); }, "bypass 0"},
        {[](auto& c) { return c.setMute(true); }, "mute 1"},
        {[](auto& c) { return c.setMute(false); }, "mute 0"},
        {[](auto& c) { return c.setDim(true); }, "dim 1"},
        {[](auto& c) { return c.setDim(false); }, "dim 0"},
        {[](auto& c) { return c.setVolume(-20.0f); }, "volume -20.0"},
        {[](auto& c) { return c.setVolume(-12.34f); }, "volume -12.3"},
        {[](auto& c) { return c.loadPreset(3); }, "loadp 3"},
        {[](auto& c) { return c.setProfile(2); }, "profile 2"},
        {[](auto& c) { return c.setBassManagement(1); }, "use_bass_mnagmt 1"},
        {[](auto& c) { return c.setDRC(0); }, "drc 0"},
        {[](auto& c) { return c.setDownmix("Mono"); }, "downmix 5"},
        {[](auto& c) { return c.setDownmix("Surround"); }, "downmix -1"},
        {[](auto& c) { return c.setFrontSolo(true); }, "speaker_function 15 1"},
        {[](auto& c) { return c.setSubSolo(false); }, "speaker_function 0 1"},
        {[](auto& c) { return c.setSurroundSolo(true); }, "speaker_function 56 1"},
        {[](auto& c) { return c.setHeightSolo(true); }, "speaker_function 8 1"},
        {[](auto& c) { return c.setSpeakerFunctionChannels(0x3F); }, "speaker_function 0 1"},
        {[](auto& c) { return c.setSpeakerFunctionChannels(0x07); }, "speaker_function 7 1"},
        {[](auto& c) { return c.setSpeakerFunctionMode(1); }, "speaker_function 8 0"},
        {[](auto& c) { return c.setSpeakerFunctionMode(0); }, "speaker_function 8 1"},
    };
    Connection c("127.0.0.19");
    // The unit keeps quiet on setters, so every line below is built from this dump alone.
    c.peer.setAnswerSetters(false);
    c.peer.setStateDump({"SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "SPEAKER 1: 'R'", "SPEAKER 2: 'C'", "SPEAKER 3: 'LFE'",
                         "SPEAKER 4: 'LS'", "SPEAKER 5: 'RS'", "OK", "DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo",
                         "DOWNMIX 5: Mono", "OK", "SPEAKER_FUNCTION 8 1"});
    ASSERT_TRUE(c.connectAndRun());
    ASSERT_TRUE(c.peer.waitForCommand("get_current_state"));
    // SPEAKER_FUNCTION is the last line of the dump, so once its mask is visible the speaker and
    // downmix lists before it are in place too.
    ASSERT_TRUE(waitUntil([&] { return c.client.speakerFunction().channels == 0x8u; }));
    for (const SetterCase& setter : setters) {
        EXPECT_TRUE(setter.call(c.client)) << setter.line;
        // The popped command is optional, so a missing line fails as "(nothing)". A setter that
        // sent two lines would shift every comparison after it.
        EXPECT_EQ(c.peer.popCommandWait().value_or("(nothing)"), setter.line);
    }
}

// Idle periods must stay out of the reported statuses.
TEST(TelnetSession, AnIdleLinkReportsNoTimeouts)
{
    // Counts the reactor's idle periods, on which the session time-out still runs.
    class IdleClient : public Client {
    public:
        int ticks() const { return _ticks.load(); }

    protected:
        void onTick() override
        {
            ++_ticks;
            // The base handler has to run as well, or the client's own idle work would be skipped
            // and the test would watch a different client.
            Client::onTick();
        }

    private:
        // Atomic because the reactor thread counts while the test thread reads.
        std::atomic<int> _ticks{0};
    };
    TelnetUnitPeer peer("127.0.0.31");
    peer.setStateDump({"IDENTS kx4"});
    IdleClient client;
    StatusRecorder statuses(client);
    ASSERT_TRUE(client.connect("127.0.0.31", peer.port(), false));
    ASSERT_TRUE(waitUntil([&] { return client.sessionState() == Client::Running; }));
    client.setMute(true); // a send adds the writable handler and removes it again
    // Three idle seconds at the reactor's own period.
    const int start = client.ticks();
    // Allows six seconds for three ticks, so a slow machine does not fail the test.
    ASSERT_TRUE(waitUntil([&] { return client.ticks() >= start + 3; }, 6s));
    client.disconnect();
    // Compares the unfiltered list, where the other session tests drop time-outs first, so a
    // single one would show here.
    EXPECT_EQ(StatusRecorder::text(statuses.statuses()), "0,100,200");
}
