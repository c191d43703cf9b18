// The control-surface bridge driven through the core's C header, on the stand-in library named in the settings
// file: start and stop results with their messages, and with a fake unit connected over telnet and over WebSocket,
// surface actions that reach the unit and the unit's changes that reach the surface. In a private network
// namespace: the units listen on their fixed ports.

#include "service/sorvane_core.h"

#include "EuConStartCases.h"
#include "StandInSurface.h"

#include "CoreCallbacks.h"
#include "TelnetUnitPeer.h"
#include "WebSocketUnitPeer.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SorvaneTest::CoreCallbacks;
using SorvaneTest::waitUntil;
using namespace SorvaneTest::StandIn;

class BridgeEuCon : public ::testing::Test {
protected:
    // The settings folder must be set before anything asks GLib for it: GLib reads it once per process.
    static void SetUpTestSuite()
    {
        // The process id keeps the settings of test processes running side by side apart.
        folder = fs::path(SORVANE_BINARY_DIR) / "bridge-eucon" / std::to_string(::getpid());
        fs::create_directories(folder / "config");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        CoreCallbacks::install();
    }
    static void TearDownTestSuite()
    {
        // The core goes down first, while its log sink and settings folder are still there.
        core_shutdown();
        core_set_log_sink(nullptr);
        fs::remove_all(folder);
    }
    void SetUp() override
    {
        eucon_standin_reset();
        useLibrary(EUCON_STANDIN_PATH);
    }
    void TearDown() override
    {
        core_stop_eucon();
        core_disconnect();
        // Read after the stop and the disconnect, so that library calls made while stopping are
        // judged too. Each violation is reported as a separate non-fatal failure.
        for (const auto& violation : violations())
            ADD_FAILURE() << "stand-in library: " << violation;
    }

    static void useLibrary(const std::string& path)
    {
        // The whole settings file is replaced. The temporary stream closes at the end of its
        // statement, so the text is on file before the next start reads it. The path goes in
        // without JSON escaping and so must hold no quote or backslash.
        fs::create_directories(folder / "config" / "sorvane");
        std::ofstream(folder / "config" / "sorvane" / "settings.json") << "{\"euConLibraryPath\":\"" << path << "\"}";
    }
    // Waits for the next message holding `part` (and `also`) after those seen before; the message.
    static std::string waitMessage(const std::string& part, const std::string& also = "")
    {
        std::string found;
        // An empty `also` is found at position 0 of every string, so by default `part` alone
        // decides.
        CoreCallbacks::waitForMessages([&](const CoreCallbacks::Texts& messages) {
            for (std::size_t i = seen; i < messages.size(); ++i)
                if (messages[i].find(part) != std::string::npos && messages[i].find(also) != std::string::npos) {
                    found = messages[i];
                    // The cursor moves past the match, and messages skipped on the way cannot be
                    // matched later. On a time-out it stays where it was and the result is an
                    // empty string.
                    seen = i + 1;
                    return true;
                }
            return false;
        }, 5s);
        return found;
    }
    static std::string startResult()
    {
        // Waits for the next euCon message whatever its value, so the caller's comparison shows
        // the code that really came.
        core_start_eucon();
        return waitMessage("\"key\":\"euCon\"");
    }
    static std::string stopResult()
    {
        core_stop_eucon();
        return waitMessage("\"key\":\"euCon\"");
    }

    // Looked up afresh on each call, as a stop leaves no processors. Tests take controls from here
    // only after a start.
    static EuProcessorRef monitor() { return eucon_standin_processor(0); }
    static EuProcessorRef commands() { return eucon_standin_processor_named("Key Commands"); }
    // Waits until `read` gives `expected`; the last value read.
    template <class Read, class T>
    static T waitFor(Read read, const T& expected)
    {
        // T comes from `expected`, so text must be passed as std::string: a bare literal would
        // deduce an array type, which cannot be returned. On a time-out the last value read goes
        // back, and the caller's EXPECT_EQ prints it.
        T last{};
        waitUntil([&] { return (last = read()) == expected; }, 3000ms);
        return last;
    }
    static void press(EuControlRef control, int valueIndex)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(eucon_standin_press(control, valueIndex), 0);
    }
    // Presses the array's member of that name; the unit's lists may rebuild the array meanwhile, so the member is
    // looked up again until a press reaches one.
    static void pressMember(EuControlRef array, const std::string& member, int valueIndex)
    {
        EXPECT_TRUE(waitUntil(
            [&] {
                // The lookup is part of each poll: a missing member or a refused press counts as
                // not yet, and is tried again until the limit.
                EuControlRef control = memberNamed(array, member);
                return control && eucon_standin_press(control, valueIndex) == 0;
            },
            3000ms))
            << member;
    }
    static void turn(EuControlRef knob, int position)
    {
        ASSERT_NE(knob, nullptr);
        // The call needs a place for its reply, but only its return code is checked. What the turn
        // did is seen at the unit.
        EuValueRecord reply{};
        ASSERT_EQ(eucon_standin_request_text(knob, static_cast<uint16_t>(position), &reply), 0);
    }

    static inline fs::path folder;
    static inline std::size_t seen = 0;
};

TEST_F(BridgeEuCon, StartAndStopThroughTheCHeader)
{
    EXPECT_EQ(core_is_eucon_installed(), 1);
    // Result codes followed here: 0 for a first start, 1 for a start while already running, 200
    // for a stop, and 103 for a stop with nothing running.
    EXPECT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":0,\"version\":\"\"}");
    // The find returns -1 for a line the journal lacks, so each check proves that this call was
    // made with these arguments.
    EXPECT_NE(eucon_standin_journal_find(0, "EuConManagerInitializeV21 2 32 0"), -1);
    EXPECT_NE(eucon_standin_journal_find(0, "EuNodeSetPersistenceID node1 \"Sorvane\""), -1);
    EXPECT_NE(eucon_standin_journal_find(0, "EuCommonSetAttributeInt32String node1 5 \"Sorvane\""), -1);
    EXPECT_NE(eucon_standin_journal_find(0, "EuConRegisterNode node1 \"\""), -1);
    ASSERT_EQ(eucon_standin_processor_count(), 2);
    EXPECT_EQ(name(eucon_standin_control(monitor(), 0)), "Control Room");
    EXPECT_EQ(name(eucon_standin_control(monitor(), 24)), "Folddowns");
    EXPECT_EQ(name(eucon_standin_control(commands(), 3)), "Monitoring");

    EXPECT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":1,\"version\":\"\"}");
    // One stop is enough although start was called twice: starts are not counted.
    EXPECT_EQ(stopResult(), "{\"key\":\"euCon\",\"value\":200,\"version\":\"\"}");
    EXPECT_EQ(eucon_standin_processor_count(), 0);
    EXPECT_EQ(stopResult(), "{\"key\":\"euCon\",\"value\":103,\"version\":\"\"}");
}

TEST_F(BridgeEuCon, StartResultsByTheFileAndTheManager)
{
    for (const auto& c : SorvaneTest::euConStartCases(folder / "start-cases")) {
        SCOPED_TRACE(c.name);
        // Both the manager's answer and the library path must be in place before the start, as the
        // result depends on the two together.
        eucon_standin_set_initialize_result(c.managerAnswer);
        useLibrary(c.path);
        EXPECT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":" + std::to_string(c.result) + ",\"version\":\"\"}");
        EXPECT_TRUE(CoreCallbacks::loggedLine(c.line));
    }
    useLibrary((folder / "none.so").string());
    // No file of this name is created here, so the query must follow the changed setting and
    // report the library as absent.
    EXPECT_EQ(core_is_eucon_installed(), 0);
}

TEST_F(BridgeEuCon, TheVersionComesFromTheFilesAttribute)
{
    const fs::path copy = folder / "versioned.so";
    fs::copy_file(EUCON_STANDIN_PATH, copy, fs::copy_options::overwrite_existing);
    const char version[] = "1.2.3.4";
    // The size without the terminator makes the value exactly 7 bytes, so the reader gets no
    // closing zero from the file.
    if (::setxattr(copy.c_str(), "user.EuFileVersionAttr", version, sizeof version - 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";
    useLibrary(copy.string());
    EXPECT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":0,\"version\":\"1.2.3 build 4\"}");
    EXPECT_EQ(stopResult(), "{\"key\":\"euCon\",\"value\":200,\"version\":\"1.2.3 build 4\"}");
}

// EUCON first, then the unit: its state and lists reach the surface once its session runs.
TEST_F(BridgeEuCon, ATelnetUnitBothWays)
{
    SorvaneTest::TelnetUnitPeer unit("127.0.0.96", 44100);
    // Each list is opened by its CLEAR line and closed by OK. The ids differ from the positions on
    // purpose: Mono is the second downmix but has id 5, so a command built from the position would
    // be caught below.
    unit.setStateDump({"IDENTS kx4", "VOLUME -30.0", "MUTE 0", "DIM 0", "LABELS_CLEAR", "LABEL 1: Movie",
                       "LABEL 2: Music", "OK", "DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "DOWNMIX 5: Mono", "OK"});
    ASSERT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":0,\"version\":\"\"}");
    core_connect("127.0.0.96", 1, "T1");
    ASSERT_TRUE(unit.waitForCommand("get_current_state"));

    EuControlRef presets = eucon_standin_control(commands(), 0);
    EuControlRef folddowns = eucon_standin_control(monitor(), 24);
    EuControlRef volume = eucon_standin_control(monitor(), 0);
    EXPECT_EQ(waitFor([&] { return memberNames(presets); }, std::vector<std::string>{"Movie", "Music"}),
              (std::vector<std::string>{"Movie", "Music"}));
    // The last member is not in the unit's dump; the core adds it after the unit's own downmixes.
    EXPECT_EQ(waitFor([&] { return memberNames(folddowns); },
                      std::vector<std::string>{"Stereo", "Mono", "DRC\nsimulation"}),
              (std::vector<std::string>{"Stereo", "Mono", "DRC\nsimulation"}));
    // The shown text is the knob position followed by the level. In the points used here position
    // 50 is -30 dB, 60 is -20 dB and 70 is -10 dB.
    EXPECT_EQ(waitFor([&] { return shown(volume); }, std::string("50 -30.0 dB")), "50 -30.0 dB");

    // Surface to unit: the unit's own command lines.
    turn(volume, 60);
    EXPECT_TRUE(unit.waitForCommand("volume -20.0"));
    press(eucon_standin_control(monitor(), 2), 1);
    EXPECT_TRUE(unit.waitForCommand("mute 1"));
    press(eucon_standin_control(monitor(), 3), 1);
    EXPECT_TRUE(unit.waitForCommand("dim 1"));
    pressMember(presets, "Music", 1);
    EXPECT_TRUE(unit.waitForCommand("loadp 2"));
    pressMember(folddowns, "Mono", 1);
    EXPECT_TRUE(unit.waitForCommand("downmix 5"));

    // Unit to surface.
    unit.sendLines({"MUTE 0"});
    // Going to 0 first makes the following 1 a real change, so that check cannot pass on a value
    // left by the earlier press.
    EXPECT_EQ(waitFor([&] { return value(eucon_standin_control(monitor(), 2)); }, 0), 0);
    unit.sendLines({"MUTE 1"});
    EXPECT_EQ(waitFor([&] { return value(eucon_standin_control(monitor(), 2)); }, 1), 1);
    // The unit's text is its display volume, which dim lowers: undimmed first.
    unit.sendLines({"DIM 0", "VOLUME -10.0"});
    EXPECT_EQ(waitFor([&] { return shown(volume); }, std::string("70 -10.0 dB")), "70 -10.0 dB");
    // Read without waiting: DIM 0 was sent ahead of the volume line, so once the new volume shows,
    // the dim line has been handled.
    EXPECT_EQ(value(eucon_standin_control(monitor(), 3)), 0);
    // With a colon and a name the line adds a list entry; the bare "DOWNMIX 7" after OK selects
    // it.
    unit.sendLines({"DOWNMIXES_CLEAR", "DOWNMIX 7: Wide", "OK", "DOWNMIX 7"});
    EXPECT_EQ(waitFor([&] { return memberNames(folddowns); }, std::vector<std::string>{"Wide", "DRC\nsimulation"}),
              (std::vector<std::string>{"Wide", "DRC\nsimulation"}));
    EXPECT_EQ(waitFor([&] { return value(memberNamed(folddowns, "Wide")); }, 1), 1);

    core_disconnect();
    // The unit must have seen the connection end before the next press, so that the press really
    // happens without a unit.
    EXPECT_TRUE(unit.waitForDisconnection());
    // Without a unit the surface's presses go nowhere.
    press(eucon_standin_control(monitor(), 2), 1);
}

// The raw strings need the j delimiter because the text holds a closing bracket followed by a
// quote, as in SYM('toggle'), which would end a plain raw string.
constexpr const char* kMonitoringTree =
    R"j({"config":{"setup":{"is_monitoring_based_machine":true},"product_id":5242881,"release":"4.1.0",)j"
    R"j("idents":["kx4"]},)j"
    R"j("io":{"audio_status":{"master":true},"midi_remote":{"avid_select_main_monitor":0}},)j"
    R"j("vantorix":{"volume":{"volume":-30,"display_volume":-30,"mute":false,"dim":false,"bypass":false},)j"
    R"j("preset":{"available":[{"id":1,"fullname":"One"},{"id":4,"fullname":"Four"}],"current":{"id":1}}},)j"
    R"j("monitoring":{"remote":{"b_eucon_status":false,"avid_cue_out_1":0},)j"
    R"j("control":{"main_destination":0,"b_talkback_active":false,"main_source":0,)j"
    R"j("source_select_mode":"SYM('toggle')"},)j"
    R"j("entities":{"source":[{"name":"Mac","uid":"s-mac","channel_mask":3},)j"
    R"j({"name":"Tape","uid":"s-tape","channel_mask":3}],)j"
    R"j("destination":[{"name":"Artist","uid":"d-artist","channel_mask":3,"is_mixbus":true}],"routes":[]},)j"
    R"j("speaker_functions":{"format":3},"drc":{"enable":false},)j"
    R"j("downmix":{"available":[{"sym":"SYM('stereo')","name":"Stereo","uid":"dm-stereo","selectable":true}]},)j"
    R"j("preset":{"available":[],"current":{"id":0}}}})j";

// The next SET record at that path; its payload, or "nothing" after the time-out.
std::string nextSet(SorvaneTest::WebSocketUnitPeer& unit, const std::string& path)
{
    // Records of another type or path are dropped for good, so calls must follow the order of the
    // actions. The time limit applies to each record, not to the whole search.
    while (auto record = unit.popRecordWait(3000ms))
        if (record->type == 3 && record->path == path)
            return record->payload;
    return "nothing";
}

// The unit first, then EUCON: the start shows the unit's state at once.
TEST_F(BridgeEuCon, AWebSocketUnitBothWays)
{
    SorvaneTest::WebSocketUnitPeer unit("127.0.0.97", 80);
    unit.setTree(kMonitoringTree);
    core_connect("127.0.0.97", 2, "W1");
    // The unit's state must be complete before EUCON starts, because the checks after the start
    // read the controls once, without polling.
    ASSERT_FALSE(waitMessage("\"key\":\"initialization\"", "\"status\":1").empty());
    ASSERT_EQ(startResult(), "{\"key\":\"euCon\",\"value\":0,\"version\":\"\"}");

    EuControlRef volume = eucon_standin_control(monitor(), 0);
    EuControlRef controlRoom = eucon_standin_control(monitor(), 13);
    EuControlRef folddowns = eucon_standin_control(monitor(), 24);
    EuControlRef presets = eucon_standin_control(commands(), 0);
    EXPECT_EQ(shown(volume), "50 -30.0 dB");
    EXPECT_EQ(memberNames(controlRoom), (std::vector<std::string>{"Mac", "Tape"}));
    EXPECT_EQ(value(memberNamed(controlRoom, "Mac")), 1) << "the main source is lit";
    EXPECT_EQ(memberNames(folddowns), (std::vector<std::string>{"Stereo", "DRC\nsimulation"}));
    EXPECT_EQ(memberNames(presets), (std::vector<std::string>{"One", "Four"}));
    // avid_cue_out_1 is 0 in the tree, the index of the first destination, Artist.
    EXPECT_EQ(name(eucon_standin_control(monitor(), 15)), "Artist") << "cue output 1 has its destination";
    EXPECT_NE(eucon_standin_control(monitor(), 5), nullptr) << "a monitoring unit offers talkback";

    // Surface to unit: one SET each at the parent path.
    while (unit.popRecordWait(100ms)) {
    }
    // The loop above has emptied the queue up to a 100 ms silence, so the records read from here
    // on stem from the surface.
    turn(volume, 60);
    EXPECT_EQ(nextSet(unit, "/vantorix/volume"), R"j({"volume":-20.0})j");
    press(eucon_standin_control(monitor(), 2), 1);
    EXPECT_EQ(nextSet(unit, "/vantorix/volume"), R"j({"mute":true})j");
    press(eucon_standin_control(monitor(), 3), 1);
    EXPECT_EQ(nextSet(unit, "/vantorix/volume"), R"j({"dim":true})j");
    pressMember(presets, "Four", 1);
    // Three ways to name a choice: a preset goes out by its id (4, though second in the list), a
    // downmix by its uid, and a source by its index (Tape is 1).
    EXPECT_EQ(nextSet(unit, "/vantorix/preset/current"), R"j({"id":4})j");
    pressMember(folddowns, "Stereo", 1);
    EXPECT_EQ(nextSet(unit, "/monitoring/downmix/current"), R"j({"uid":"dm-stereo"})j");
    pressMember(controlRoom, "Tape", 1);
    EXPECT_EQ(nextSet(unit, "/monitoring/control"), R"j({"main_source":1})j");

    // Unit to surface.
    unit.publish("/vantorix/volume", R"j({"mute":false})j");
    EXPECT_EQ(waitFor([&] { return value(eucon_standin_control(monitor(), 2)); }, 0), 0);
    unit.publish("/vantorix/volume", R"j({"mute":true,"volume":-10,"display_volume":-10})j");
    EXPECT_EQ(waitFor([&] { return value(eucon_standin_control(monitor(), 2)); }, 1), 1);
    EXPECT_EQ(waitFor([&] { return shown(volume); }, std::string("70 -10.0 dB")), "70 -10.0 dB");
    // The new source list is published before the selection, as main_source 2 means Radio only
    // once there is a third entry.
    unit.publish("/monitoring/entities/source",
                 R"j([{"name":"Mac","uid":"s-mac","channel_mask":3},{"name":"Tape","uid":"s-tape","channel_mask":3},)j"
                 R"j({"name":"Radio","uid":"s-radio","channel_mask":3}])j");
    EXPECT_EQ(waitFor([&] { return memberNames(controlRoom); }, std::vector<std::string>{"Mac", "Tape", "Radio"}),
              (std::vector<std::string>{"Mac", "Tape", "Radio"}));
    unit.publish("/monitoring/control", R"j({"main_source":2})j");
    EXPECT_EQ(waitFor([&] { return value(memberNamed(controlRoom, "Radio")); }, 1), 1);
    unit.publish("/monitoring/downmix",
                 R"j({"available":[{"sym":"SYM('stereo')","name":"Stereo","uid":"dm-stereo","selectable":true},)j"
                 R"j({"sym":"SYM('mono')","name":"Mono","uid":"dm-mono","selectable":true}]})j");
    EXPECT_EQ(waitFor([&] { return memberNames(folddowns); },
                      std::vector<std::string>{"Stereo", "Mono", "DRC\nsimulation"}),
              (std::vector<std::string>{"Stereo", "Mono", "DRC\nsimulation"}));
}

} // namespace
