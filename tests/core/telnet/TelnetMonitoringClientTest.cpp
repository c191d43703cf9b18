/*
 * Checks the monitoring client by driving it with text. State lines pass through
 * parseTelnetStateLine and applyStateLine, and the outcome is read from recorded notifications,
 * from the getters or from the command lines the setters produce. No socket or thread is involved,
 * so a result can be checked as soon as the call returns. Order matters in the scripts: a list
 * opens with its CLEAR line, takes effect at OK, and lines that refer to its entries mostly follow
 * it.
 */
#include "telnet/TelnetMonitoringClient.h"

#include "CommaLocale.h"
#include "NotificationRecorder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

using namespace Sorvane::Communication::Telnet;
using SorvaneTest::CommaLocale;
using SorvaneTest::NotificationRecorder;

namespace {

// The monitoring state without a connection: lines go in decoded, commands come out as text.
class ScriptedClient : public TelnetMonitoringClient {
public:
    // Begins with the volume unknown, so a test must feed a VOLUME line before it expects a
    // number.
    ScriptedClient() { resetForFullState(); }

    bool send(const std::string& line) override
    {
        // Keeps the command instead of transmitting it. Returning true makes a setter report
        // success, so a false result in these tests comes from the setter itself.
        sent.push_back(line);
        return true;
    }
    void feed(const std::vector<const char*>& lines)
    {
        for (const char* line : lines)
            applyStateLine(parseTelnetStateLine(line));
    }

    std::vector<std::string> sent;
};

// Speaker numbers here equal the channel bits: L, R and C are bits 0 to 2, LFE is bit 3, LS and RS
// are bits 4 and 5. Speaker masks and channel masks therefore agree: front is 7, sub is 8,
// surround is 0x30 and all six are 0x3F. The closing OK is needed to complete the list.
const std::vector<const char*> kFiveOneSpeakers = {
    "SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "SPEAKER 1: 'R'", "SPEAKER 2: 'C'", "SPEAKER 3: 'LFE'", "SPEAKER 4: 'LS'",
    "SPEAKER 5: 'RS'", "OK"};

struct StateCase {
    const char* name;
    std::vector<std::vector<const char*>> lines;
    // Expected notifications in posting order, joined by " | "; an empty string means that nothing
    // may be posted.
    const char* notifications;
};

} // namespace

// Several cases fix an order. With two lists open, the first OK completes the presets and the
// second the profiles. A current downmix is reported as an index into the list, not as its number:
// with entries 3 and 5, "DOWNMIX 5" gives 1, the unlisted 9 leaves it at 1, and -1 clears it. The
// last number of SPEAKER_FUNCTION is the reverse of the mode: 1 on the line is mode 0, and 0 is
// mode 1.
TEST(TelnetMonitoringClient, StateLinesPostTheirNotifications)
{
    // In a volume notification the number is the plain volume and the text is the displayed sum.
    // Volume -20 with offset 3 shows -17.0, and dim takes off another 20 to show -37.0, while the
    // number stays -20. A preset output volume of -2 turns -10 into -12.0 in the same way.
    const StateCase cases[] = {
        {"first volume posts", {{"VOLUME -20.0"}}, "volume -20 '-20.0 dB'"},
        {"same volume again posts nothing", {{"VOLUME -20.0", "VOLUME -20.0"}}, "volume -20 '-20.0 dB'"},
        {"offset before any volume posts nothing", {{"VOLUME_OFFSET 3"}}, ""},
        {"offset switches to weighted units",
         {{"VOLUME -20.0", "VOLUME_OFFSET 3"}},
         "volume -20 '-20.0 dB' | volume -20 '-17.0 dBC'"},
        {"dim posts dim then volume",
         {{"VOLUME -20.0", "VOLUME_OFFSET 3", "DIM 1"}},
         "volume -20 '-20.0 dB' | volume -20 '-17.0 dBC' | dim 1 | volume -20 '-37.0 dBC'"},
        {"preset output volume", {{"PRESET_OUTPUT_VOLUME -2", "VOLUME -10"}}, "volume -10 '-12.0 dB'"},
        {"mute, bypass, drc", {{"MUTE 1", "MUTE 0", "BYPASS 2", "DRC 1", "DRC 2"}},
         "mute 1 | mute 0 | bypass 1 | drc 1 | drc 0"},
        {"preset unknown until its list comes",
         {{"CURRENT_PRESET 2"}, {"LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix", "OK"}},
         "presets {1:Movie,2:Music Mix} | currentPreset 2 'Music Mix'"},
        {"no preset is the built-in one", {{"CURRENT_PRESET -1"}}, "currentPreset 0 'Builtin'"},
        {"profile line with and without a name",
         {{"PROFILES_CLEAR", "PROFILE 3: Cinema", "PROFILE 3", "OK"}},
         "currentProfile 3 'Cinema' | profiles {3:Cinema} | currentProfile 3 'Cinema'"},
        {"two lists need two OK lines",
         {{"LABELS_CLEAR", "LABEL 1: A", "PROFILES_CLEAR", "PROFILE 1: P", "OK"}, {"OK"}},
         "presets {1:A} | currentPreset 0 'Builtin' | profiles {1:P}"},
        {"downmix list and current",
         {{"DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "DOWNMIX 5: Mono", "OK", "DOWNMIX 5", "DOWNMIX 9", "DOWNMIX -1"}},
         "downmixes [3:Stereo3,5:Mono5] current -1 | downmixCurrent [3:Stereo3,5:Mono5] current 1 | "
         "downmixCurrent [3:Stereo3,5:Mono5] current 1 | downmixCurrent [3:Stereo3,5:Mono5] current -1"},
        {"current downmix past the end of a shorter new list is cleared",
         {{"DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "DOWNMIX 5: Mono", "DOWNMIX 7: Wide", "OK", "DOWNMIX 7"},
          {"DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "OK"}},
         "downmixes [3:Stereo3,5:Mono5,7:Wide7] current -1 | downmixCurrent [3:Stereo3,5:Mono5,7:Wide7] current 2 | "
         "downmixes [3:Stereo3] current -1"},
        {"speaker list posts nothing; speaker function does",
         {kFiveOneSpeakers, {"SPEAKER_FUNCTION 7 1", "SPEAKER_FUNCTION 8 0"}},
         "speakerFunction mode 0 channels 0x7 available 0x3f | speakerFunction mode 1 channels 0x8 available 0x3f"},
        {"audio status", {{"SRATE 48000", "AUDIOSYNC_STATUS 1", "AUDIOSYNC Master"}},
         "audioStatus rate 48000 sync 0 master 0 | audioStatus rate 48000 sync 1 master 0 | "
         "audioStatus rate 48000 sync 1 master 1"},
        {"lines without notifications",
         {{"METERS_IN", "SOURCE 2", "STOP_RUNNING", "BASS_MANAGEMENT 1 FREQ 80", "REMAPPING_MODE 2D", "SRPID 7",
           "OPTIMIZATION 0, CORRECTION 1, LEVEL_ALIGNMENT 0, TIME_ALIGNMENT 0", "SOURCES_CHANGED",
           "OPTSOURCE 1 Analog", "OK", "HELLO"}},
         ""},
    };
    for (const StateCase& c : cases) {
        // A fresh client for each case keeps volumes, lists and selections from leaking into the
        // next one.
        ScriptedClient client;
        NotificationRecorder recorder(&client);
        // Batches are fed back to back and the recorder is read once afterwards, so the split
        // between batches doesn't show in the result.
        for (const auto& batch : c.lines)
            client.feed(batch);
        EXPECT_EQ(NotificationRecorder::join(recorder.take()), c.notifications) << c.name;
    }
}

TEST(TelnetMonitoringClient, StateLinesSetTheState)
{
    ScriptedClient client;
    client.feed({"SOURCES_CHANGED", "OPTSOURCE 1 Analog", "OPTSOURCE 2 AES 1-2", "OK", "SOURCE 2", "STOP_RUNNING",
                 "BASS_MANAGEMENT 1 FREQ 80", "REMAPPING_MODE 2D", "REMAPPING_MODE weird", "SRPID 5243171",
                 "OPTIMIZATION 0, CORRECTION 1, LEVEL_ALIGNMENT 0, TIME_ALIGNMENT 1",
                 R"(NETSTATUS ETH LINK "Connected" DHCP "1" IP "192.168.1.20" NETMASK "255.255.255.0" GATEWAY "g" DNS "d")",
                 R"(NETSTATUS SERVICE_STATUS "Connected to Sorvane Audio Server")", "IDENTS kx4,kx4_hifi"});
    // A source name is everything after the number, so "AES 1-2" keeps its space and digits.
    EXPECT_EQ(client.sources(), (std::map<int, std::string>{{1, "Analog"}, {2, "AES 1-2"}}));
    EXPECT_EQ(client.source(), 2);
    // STOP_RUNNING turns computing on, and START_RUNNING further down turns it off again.
    EXPECT_TRUE(client.isComputing());
    EXPECT_TRUE(client.isBassManagementEnabled());
    EXPECT_EQ(client.remappingMode(), 3);
    EXPECT_EQ(client.srpid(), 5243171);
    // The four flags become bits in the order they stand in the line. CORRECTION is second (2) and
    // TIME_ALIGNMENT is fourth (8), which gives 10.
    EXPECT_EQ(client.optimizationBits(), 2 | 8);
    EXPECT_TRUE(client.linkUp());
    EXPECT_FALSE(client.dhcpDiffers());
    EXPECT_EQ(client.ipAddress(), "192.168.1.20");
    EXPECT_EQ(client.netmask(), "255.255.255.0");
    // The Ethernet link and the service link are separate states, each set by its own NETSTATUS
    // line.
    EXPECT_TRUE(client.serviceLinkUp());
    EXPECT_EQ(client.classId(), 4);
    EXPECT_TRUE(client.isHifiUnit());
    EXPECT_TRUE(client.hasProfiles());
    // A later IDENTS line replaces the earlier identity: the class goes from 4 to 11 and the
    // profiles are no longer offered.
    client.feed({"IDENTS pryx,kx4_pro", "START_RUNNING"});
    EXPECT_EQ(client.classId(), 11);
    EXPECT_FALSE(client.hasProfiles());
    EXPECT_FALSE(client.isComputing());
}

TEST(TelnetMonitoringClient, ListReferencesOfOneGetterSurviveTheOthers)
{
    ScriptedClient client;
    client.feed({"LABELS_CLEAR", "LABEL 1: Movie", "OK", "PROFILES_CLEAR", "PROFILE 3: Cinema", "OK"});
    // Both references are taken before either is checked. If the getters shared one buffer, the
    // second call would overwrite the first result and presets would read as "Cinema".
    const auto& presets = client.presets();
    const auto& profiles = client.profiles();
    EXPECT_EQ(presets, (std::map<int, std::string>{{1, "Movie"}}));
    EXPECT_EQ(profiles, (std::map<int, std::string>{{3, "Cinema"}}));
}

TEST(TelnetMonitoringClient, TwoClientsReadOnOneThreadKeepTheirOwnLists)
{
    ScriptedClient first;
    ScriptedClient second;
    first.feed({"LABELS_CLEAR", "LABEL 1: Movie", "OK", "DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "OK"});
    second.feed({"LABELS_CLEAR", "LABEL 2: Music", "OK"});
    // The getters of the two clients are called alternately before any check, so storage shared
    // between instances on a thread would show up as "Music" in the first client's presets. The
    // second client never received a downmix list and must stay empty.
    const auto& firstPresets = first.presets();
    const auto& secondPresets = second.presets();
    const auto& firstDownmixes = first.downmixes();
    const auto& secondDownmixes = second.downmixes();
    EXPECT_EQ(firstPresets, (std::map<int, std::string>{{1, "Movie"}}));
    EXPECT_EQ(secondPresets, (std::map<int, std::string>{{2, "Music"}}));
    EXPECT_EQ(firstDownmixes.entries.size(), 1u);
    EXPECT_TRUE(secondDownmixes.entries.empty());
}

TEST(TelnetMonitoringClient, VolumeTextsAndDisplayVolume)
{
    ScriptedClient client;
    std::string text;
    client.volumeText(text);
    EXPECT_EQ(text, " dB") << "volume unknown after a full-state request";
    client.feed({"VOLUME_OFFSET 3"});
    // Not-a-number is treated like an unknown volume: the digits are left out and the unit
    // remains, now dBC because an offset is set.
    client.formatVolume(text, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(text, " dBC");
    // Text and value show the same clamped sum.
    client.feed({"VOLUME -990", "PRESET_OUTPUT_VOLUME -20"});
    // The offset of 3 from above still counts: -990 + 3 - 20 is -1007, which is held at -999.9.
    EXPECT_FLOAT_EQ(client.displayVolume(), -999.9f);
    client.volumeText(text);
    EXPECT_EQ(text, "-999.9 dBC");
    client.feed({"VOLUME 995", "PRESET_OUTPUT_VOLUME 10"});
    EXPECT_FLOAT_EQ(client.displayVolume(), 999.9f);
    // The argument is a plain volume to which the offsets are still added: 995 + 3 + 10 is 1008,
    // so the text stops at the upper limit.
    client.formatVolume(text, 995.0f);
    EXPECT_EQ(text, "999.9 dBC");
}

TEST(TelnetMonitoringClient, SpeakerMasksFollowTheLabels)
{
    ScriptedClient client;
    client.feed(kFiveOneSpeakers);
    EXPECT_EQ(client.speakerFunction().available, 0x3Fu);
    EXPECT_TRUE(client.hasSpeakerFunctions());
    client.feed({"SPEAKER_FUNCTION 7 1"});
    EXPECT_TRUE(client.isFrontSolo());
    EXPECT_FALSE(client.isSubSolo());

    // Unknown labels have no channel: they set no bit, also not bit 63.
    ScriptedClient odd;
    odd.feed({"SPEAKERS_CLEAR", "SPEAKER 0: 'LS'", "SPEAKER 1: 'Ls'", "SPEAKER 2: '", "OK", "SPEAKER_FUNCTION 3 1"});
    // Mask 3 selects speakers 0 and 1, yet only the channel bit of LS (0x10) appears below. An
    // unknown label stays in the speaker list without adding a channel.
    EXPECT_EQ(odd.speakers().size(), 2u) << "a label that is a single quote is dropped";
    EXPECT_EQ(odd.speakerFunction().available, 0x10u);
    EXPECT_EQ(odd.speakerFunction().channels, 0x10u);
    // With no front speaker available, a bare test that all available front channels are selected
    // would hold for the empty set, so that case has to answer false.
    EXPECT_FALSE(odd.isFrontSolo()) << "no front speaker at all";
    EXPECT_TRUE(odd.isSurroundSolo());

    // Speaker numbers past 31: the unit's echo of a 64-bit mask is read back whole.
    ScriptedClient large;
    // The mask is 2 to the power 63, the bit of speaker 63, and is too large for a signed 64-bit
    // integer. Channel bits follow the label and not the speaker number: C gives 0x04 and LS gives
    // 0x10, together 0x14.
    large.feed({"SPEAKERS_CLEAR", "SPEAKER 40: 'C'", "SPEAKER 63: 'LS'", "OK",
                "SPEAKER_FUNCTION 9223372036854775808 1"});
    EXPECT_EQ(large.speakerFunctionMask(), std::uint64_t{1} << 63);
    EXPECT_EQ(large.speakers().size(), 2u);
    EXPECT_EQ(large.speakerFunction().available, 0x14u);
    EXPECT_EQ(large.speakerFunction().channels, 0x10u);
    EXPECT_TRUE(large.isSurroundSolo());
    EXPECT_FALSE(large.isFrontSolo());
}

TEST(TelnetMonitoringClient, EverySetterSendsItsLine)
{
    struct SetterCase {
        const char* name;
        std::function<bool(ScriptedClient&)> call;
        const char* line; // empty: nothing sent, false returned
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Solo setters work on the mask last reported: adding sub to 7 sends 15, and removing front
    // from 15 leaves 8. Height adds nothing on this layout, so only surround's 48 remains.
    // Selecting all six channels is sent as mask 0. Downmixes are found by name or by name plus
    // number, "Mono" or "Mono5", and anything else sends -1.
    const SetterCase cases[] = {
        {"bypass on", [](auto& c) { return c.setBypass(true); }, "bypass 1"},
        {"bypass off", [](auto& c) { return c.setBypass(false); }, "bypass 0"},
        {"mute", [](auto& c) { return c.setMute(true); }, "mute 1"},
        {"unmute", [](auto& c) { return c.setMute(false); }, "mute 0"},
        {"dim", [](auto& c) { return c.setDim(true); }, "dim 1"},
        {"volume", [](auto& c) { return c.setVolume(-20.0f); }, "volume -20.0"},
        {"volume rounded", [](auto& c) { return c.setVolume(-12.34f); }, "volume -12.3"},
        {"volume not a number", [nan](auto& c) { return c.setVolume(nan); }, ""},
        {"preset", [](auto& c) { return c.loadPreset(3); }, "loadp 3"},
        {"profile", [](auto& c) { return c.setProfile(2); }, "profile 2"},
        {"bass management", [](auto& c) { return c.setBassManagement(1); }, "use_bass_mnagmt 1"},
        {"drc", [](auto& c) { return c.setDRC(0); }, "drc 0"},
        {"downmix by name", [](auto& c) { return c.setDownmix("Mono"); }, "downmix 5"},
        {"downmix unknown", [](auto& c) { return c.setDownmix("Surround"); }, "downmix -1"},
        {"downmix by key, as control surfaces pass it", [](auto& c) { return c.setDownmix("Mono5"); }, "downmix 5"},
        {"no downmix", [](auto& c) { return c.setDownmix("UID('00000000-0000-0000-0000-000000000000')"); },
         "downmix -1"},
        {"front solo", [](auto& c) { return c.setFrontSolo(true); }, "speaker_function 7 1"},
        {"sub solo adds", [](auto& c) { c.feed({"SPEAKER_FUNCTION 7 1"}); return c.setSubSolo(true); },
         "speaker_function 15 1"},
        {"front solo off", [](auto& c) { c.feed({"SPEAKER_FUNCTION 15 1"}); return c.setFrontSolo(false); },
         "speaker_function 8 1"},
        {"surround and height", [](auto& c) { c.setHeightSolo(true); return c.setSurroundSolo(true); },
         "speaker_function 48 1"},
        {"mode mute", [](auto& c) { c.feed({"SPEAKER_FUNCTION 7 1"}); return c.setSpeakerFunctionMode(1); },
         "speaker_function 7 0"},
        {"mode solo", [](auto& c) { c.feed({"SPEAKER_FUNCTION 7 0"}); return c.setSpeakerFunctionMode(0); },
         "speaker_function 7 1"},
        {"all channels is none", [](auto& c) { return c.setSpeakerFunctionChannels(0x3F); }, "speaker_function 0 1"},
        {"channels to speakers", [](auto& c) { return c.setSpeakerFunctionChannels(0x30); }, "speaker_function 48 1"},
        {"unknown mode", [](auto& c) { return c.setSpeakerFunctionMode(2); }, ""},
    };
    for (const SetterCase& c : cases) {
        ScriptedClient client;
        // Both lists must be in place before the call, because the setters translate channels and
        // downmix names through them.
        client.feed(kFiveOneSpeakers);
        client.feed({"DOWNMIXES_CLEAR", "DOWNMIX 3: Stereo", "DOWNMIX 5: Mono", "OK"});
        const bool result = c.call(client);
        const std::string expected = c.line;
        EXPECT_EQ(result, !expected.empty()) << c.name;
        // back() on an empty vector is undefined, hence the test first. Only the last line is
        // compared, so a case that calls two setters is judged by its second.
        EXPECT_EQ(client.sent.empty() ? std::string() : client.sent.back(), expected) << c.name;
    }
}

TEST(TelnetMonitoringClient, ModeWithoutSoloTakesEffectAtOnce)
{
    ScriptedClient client;
    client.feed(kFiveOneSpeakers);
    EXPECT_TRUE(client.setSpeakerFunctionMode(1));
    EXPECT_EQ(client.sent.back(), "speaker_function 0 0");
    // No SPEAKER_FUNCTION line was fed, so the mode comes from the setter itself. The front solo
    // that follows relies on it: it sends "7 0", where mode 0 would give "7 1".
    EXPECT_EQ(client.speakerFunction().mode, 1);
    EXPECT_TRUE(client.setFrontSolo(true));
    EXPECT_EQ(client.sent.back(), "speaker_function 7 0");
}

TEST(TelnetMonitoringClient, NumbersAreWrittenWithAPointInAnyLocale)
{
    CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma, and none could be built";
    char probe[16];
    // Proves that the locale really changes number formatting. Without this, the checks below
    // could pass under a locale that uses a point.
    std::snprintf(probe, sizeof probe, "%.1f", -12.5);
    ASSERT_STREQ(probe, "-12,5") << "the locale is in force";
    ScriptedClient client;
    client.setVolume(-12.5f);
    // Covers reading as well as writing: a parser that followed the locale would stop at the point
    // and lose the .5.
    client.feed({"VOLUME -20.5"});
    std::string text;
    client.volumeText(text);
    EXPECT_EQ(client.sent.back(), "volume -12.5");
    EXPECT_EQ(text, "-20.5 dB");
}
