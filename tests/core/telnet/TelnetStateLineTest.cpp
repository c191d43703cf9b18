#include "telnet/TelnetStateLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Sorvane::Communication::Telnet;
using Kind = TelnetStateLine::Kind;

namespace {

// The decoded line in one text: kind number, then whichever fields the row fills.
std::string text(const TelnetStateLine& l)
{
    std::ostringstream out;
    out << static_cast<int>(l.kind) << " n=" << l.number << " s=" << l.second << " v=" << l.value << " f=" << l.flag
        << " t='" << l.text << "' t2='" << l.text2 << "' [";
    for (const auto& item : l.list)
        out << item << ';';
    out << "]" << (l.malformed ? " malformed" : "");
    return out.str();
}

TelnetStateLine expect(Kind kind, long long number = 0, long long second = 0, double value = 0.0, bool flag = false,
                       std::string t = {}, std::string t2 = {}, std::vector<std::string> list = {})
{
    TelnetStateLine l;
    l.kind = kind;
    l.number = number;
    l.second = second;
    l.value = value;
    l.flag = flag;
    l.text = std::move(t);
    l.text2 = std::move(t2);
    l.list = std::move(list);
    return l;
}

TelnetStateLine malformed()
{
    TelnetStateLine l;
    l.malformed = true;
    return l;
}

struct Row {
    const char* name;
    const char* line;
    TelnetStateLine expected;
};

} // namespace

TEST(TelnetStateLine, EveryRowOfTheTable)
{
    const Row rows[] = {
        {"mute", "MUTE 1", expect(Kind::Mute, 1)},
        {"mute with thousands", "MUTE 1,000", expect(Kind::Mute, 1000)},
        {"dim", "DIM 0", expect(Kind::Dim, 0)},
        {"meters in", "METERS_IN -12.0 -13.0", expect(Kind::MetersIn)},
        {"bare meters in", "METERS_IN", expect(Kind::MetersIn)},
        {"meters out", "METERS_OUT 1 2", expect(Kind::MetersOut)},
        {"bypass", "BYPASS 1", expect(Kind::Bypass, 1)},
        {"volume offset before volume", "VOLUME_OFFSET 3", expect(Kind::VolumeOffset, 0, 0, 3.0)},
        {"volume", "VOLUME -20.5", expect(Kind::Volume, 0, 0, -20.5)},
        {"preset output volume", "PRESET_OUTPUT_VOLUME -1.5", expect(Kind::PresetOutputVolume, 0, 0, -1.5)},
        {"labels clear", "LABELS_CLEAR", expect(Kind::LabelsClear)},
        {"label", "LABEL 2: Music Mix", expect(Kind::Label, 2, 0, 0, false, "Music Mix")},
        {"profiles clear", "PROFILES_CLEAR", expect(Kind::ProfilesClear)},
        {"sources changed", "SOURCES_CHANGED", expect(Kind::SourcesChanged)},
        {"speakers clear", "SPEAKERS_CLEAR", expect(Kind::SpeakersClear)},
        {"downmixes clear", "DOWNMIXES_CLEAR", expect(Kind::DownmixesClear)},
        {"profile name", "PROFILE 3: Cinema", expect(Kind::ProfileName, 3, 0, 0, false, "Cinema")},
        {"opt source", "OPTSOURCE 4 AES 1-2", expect(Kind::OptSource, 4, 0, 0, false, "AES 1-2")},
        {"speaker quoted", "SPEAKER 0: 'L'", expect(Kind::Speaker, 0, 0, 0, false, "L")},
        {"speaker bare", "SPEAKER 1: Rs", expect(Kind::Speaker, 1, 0, 0, false, "Rs")},
        {"speaker single quote", "SPEAKER 6: '", expect(Kind::Speaker, 6, 0, 0, false, "")},
        {"downmix entry", "DOWNMIX 3: Stereo", expect(Kind::DownmixEntry, 3, 0, 0, false, "Stereo")},
        {"current downmix", "DOWNMIX 5", expect(Kind::Downmix, 5)},
        {"no downmix", "DOWNMIX -1", expect(Kind::Downmix, -1)},
        {"drc", "DRC 1", expect(Kind::DRC, 1)},
        {"speaker function", "SPEAKER_FUNCTION 7 1", expect(Kind::SpeakerFunction, 7, 1)},
        {"speaker function past 31 speakers", "SPEAKER_FUNCTION 1099511627776 0",
         expect(Kind::SpeakerFunction, 1099511627776LL, 0)},
        {"speaker function of 64 speakers", "SPEAKER_FUNCTION 18446744073709551615 1",
         expect(Kind::SpeakerFunction, -1, 1)},
        {"profile number", "PROFILE 3", expect(Kind::CurrentProfile, 3)},
        {"current profile", "CURRENT_PROFILE 2", expect(Kind::CurrentProfile, 2)},
        {"meta preset loaded", "META_PRESET_LOADED 4", expect(Kind::CurrentProfile, 4)},
        {"current preset", "CURRENT_PRESET -1", expect(Kind::CurrentPreset, -1)},
        {"source", "SOURCE 2", expect(Kind::Source, 2)},
        {"sampling rate", "SRATE 48000", expect(Kind::SamplingRate, 48000)},
        {"sync status", "AUDIOSYNC_STATUS 1", expect(Kind::AudioSyncStatus, 1)},
        {"stop running", "STOP_RUNNING", expect(Kind::StopRunning)},
        {"start running", "START_RUNNING now", expect(Kind::StartRunning)},
        {"sync master", "AUDIOSYNC Master", expect(Kind::AudioSync, 0, 0, 0, true)},
        {"sync slave", "AUDIOSYNC Slave", expect(Kind::AudioSync, 0, 0, 0, false)},
        {"bass management", "BASS_MANAGEMENT 1 FREQ 80", expect(Kind::BassManagement, 1, 80)},
        {"remapping 3D", "REMAPPING_MODE 3D", expect(Kind::RemappingMode, 4)},
        {"remapping none", "REMAPPING_MODE none", expect(Kind::RemappingMode, 0)},
        {"remapping manual", "REMAPPING_MODE manual", expect(Kind::RemappingMode, 1)},
        {"remapping autoroute", "REMAPPING_MODE autoroute", expect(Kind::RemappingMode, 2)},
        {"remapping 2D", "REMAPPING_MODE 2D", expect(Kind::RemappingMode, 3)},
        {"remapping unknown word", "REMAPPING_MODE other", expect(Kind::RemappingMode, -1)},
        {"optimization", "OPTIMIZATION 1, CORRECTION 0, LEVEL_ALIGNMENT 1, TIME_ALIGNMENT 1",
         expect(Kind::Optimization, 1 | 4 | 8)},
        {"srpid", "SRPID 5243171", expect(Kind::Srpid, 5243171)},
        {"idents", "IDENTS kx4,,kx4_hifi", expect(Kind::Idents, 0, 0, 0, false, {}, {}, {"kx4", "kx4_hifi"})},
        {"net status eth",
         R"(NETSTATUS ETH LINK "Connected" DHCP "0" IP "192.168.1.20" NETMASK "255.255.255.0" GATEWAY "192.168.1.1" DNS "8.8.8.8")",
         expect(Kind::NetStatusEth, 0, 1, 0, true, "192.168.1.20", "255.255.255.0")},
        {"service down", R"x(NETSTATUS SERVICE_STATUS "No connection to internet (x)")x",
         expect(Kind::NetStatusService, 0, 0, 0, false, "No connection to internet (x)")},
        {"service internet only", R"(NETSTATUS SERVICE_STATUS "Connected to Internet")",
         expect(Kind::NetStatusService, 0, 0, 0, false, "Connected to Internet")},
        {"service disabled", R"(NETSTATUS SERVICE_STATUS "Sorvane Server Link disabled")",
         expect(Kind::NetStatusService, 0, 0, 0, false, "Sorvane Server Link disabled")},
        {"service up", R"(NETSTATUS SERVICE_STATUS "Connected to Sorvane Audio Server")",
         expect(Kind::NetStatusService, 1, 0, 0, false, "Connected to Sorvane Audio Server")},
        {"service other", R"(NETSTATUS SERVICE_STATUS "Pending")",
         expect(Kind::NetStatusService, -1, 0, 0, false, "Pending")},
        {"ok", "OK", expect(Kind::Ok)},
        {"ok with text", "OK done", expect(Kind::Ok)},
        {"carriage return ignored", "MUTE 1\r", expect(Kind::Mute, 1)},
        {"unknown line", "HELLO", TelnetStateLine{}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text(parseTelnetStateLine(row.line)), text(row.expected)) << row.name << ": \"" << row.line << "\"";
}

TEST(TelnetStateLine, NumbersThatDoNotParseFallThrough)
{
    const Row rows[] = {
        {"bare keyword", "MUTE", malformed()},
        {"out of int range", "LABEL 99999999999: x", malformed()},
        {"volume not a number", "VOLUME loud", malformed()},
        {"nan is refused", "VOLUME nan", malformed()},
        {"infinity is refused", "VOLUME_OFFSET inf", malformed()},
        {"profile with empty name", "PROFILE 3:", malformed()},
        {"double space", "MUTE  1", malformed()},
        {"speaker function one number", "SPEAKER_FUNCTION 7", malformed()},
        {"speaker function negative mask", "SPEAKER_FUNCTION -1 1", malformed()},
        {"speaker function past 64 bits", "SPEAKER_FUNCTION 18446744073709551616 1", malformed()},
        {"sync with trailing word", "AUDIOSYNC Master now", malformed()},
        {"optimization bit 2", "OPTIMIZATION 2, CORRECTION 0, LEVEL_ALIGNMENT 1, TIME_ALIGNMENT 1", malformed()},
        {"idents with a space", "IDENTS kx4 x", malformed()},
        {"eth with two dhcp digits", R"(NETSTATUS ETH LINK "Up" DHCP "10" IP "a" NETMASK "b" GATEWAY "c" DNS "d")",
         malformed()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text(parseTelnetStateLine(row.line)), text(row.expected)) << row.name << ": \"" << row.line << "\"";
}

TEST(TelnetStateLine, SpeakerLabelsMapToChannels)
{
    const std::pair<const char*, int> rows[] = {
        {"C", 2}, {"FC", 2}, {"L", 0}, {"L3", 0}, {"FL", 0}, {"R2", 1}, {"Lsc", 13}, {"Rsc", 14}, {"FLc", 11},
        {"FRc", 12}, {"Lw", 9}, {"Rw", 10}, {"LS", 4}, {"Lss", 4}, {"RS", 5}, {"Rss", 5}, {"BL", 6}, {"Lrs", 6},
        {"BR", 7}, {"Rsr", 7}, {"S", 8}, {"RB", 8}, {"HL", 27}, {"Rtf", 28}, {"TpSiL", 25}, {"TpFR", 26},
        {"Ltm", 30}, {"HRs1", 31}, {"TpFC", 29}, {"HLs", 32}, {"Rtr", 33}, {"TpBL", 34}, {"Rts", 35}, {"T", 37},
        {"LFE", 3}, {"S2", 3}, {"Ls", -1}, {"lfe", -1}, {"", -1},
    };
    for (const auto& [label, channel] : rows)
        EXPECT_EQ(telnetSpeakerChannel(label), channel) << "\"" << label << "\"";
}
