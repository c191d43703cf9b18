#include "service/JsonWriter.h"
#include "service/ListeningFormats.h"
#include "service/ServiceMessages.h"
#include "service/UpdateCommandMessage.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using Sorvane::Service::JsonWriter;
using Sorvane::Service::ServiceMessages;
using Sorvane::Service::UpdateCommandMessage;
using Sorvane::Service::UpdateCommandView;

namespace {

std::string text(const Poco::JSON::Object::Ptr& object)
{
    return object.isNull() ? std::string("(none)") : JsonWriter::write(*object);
}

TEST(JsonWriterTest, FloatsInShortestFormThatReadsBack)
{
    struct Row { float value; const char* expected; };
    const Row rows[] = {
        {-20.0f, "-20"}, {0.0f, "0"}, {0.1f, "0.1"}, {-12.3f, "-12.3"}, {0.5f, "0.5"},
        {999999.0f, "999999"}, {1e6f, "1e+06"}, {-2.5e7f, "-2.5e+07"}, {1e-6f, "0.000001"},
        {5e-7f, "5e-07"}, {3.4028235e38f, "3.4028235e+38"}, {-96.5f, "-96.5"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "3.4028235e+38"},
        {-std::numeric_limits<float>::infinity(), "-3.4028235e+38"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(JsonWriter::formatFloat(row.value), row.expected) << row.expected;
    EXPECT_EQ(JsonWriter::formatDouble(0.4567), "0.4567");
    EXPECT_EQ(JsonWriter::formatDouble(0.1), "0.1");
    EXPECT_EQ(JsonWriter::formatDouble(std::nan("")), "null");
}

TEST(JsonWriterTest, StringsEscapedAndUtf8PassedThrough)
{
    struct Row { std::string in; const char* expected; };
    const Row rows[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"a/b", "\"a/b\""},
        {"\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"Caf\xc3\xa9 \xe2\x86\x92", "\"Caf\xc3\xa9 \xe2\x86\x92\""},
        {"%s%n", "\"%s%n\""},
    };
    for (const Row& row : rows) {
        std::string out;
        JsonWriter::appendString(out, row.in);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(JsonWriterTest, MembersSortedInByteOrderAtEveryDepth)
{
    Poco::JSON::Object::Ptr inner = new Poco::JSON::Object(Poco::JSON_PRESERVE_KEY_ORDER);
    inner->set("b", 1);
    inner->set("a", 2);
    Poco::JSON::Object object(Poco::JSON_PRESERVE_KEY_ORDER);
    object.set("z", inner);
    object.set("Z", true);
    object.set("_", Poco::Dynamic::Var());
    object.set("m", std::string("x"));
    EXPECT_EQ(JsonWriter::write(object), R"({"Z":true,"_":null,"m":"x","z":{"a":2,"b":1}})");
}

TEST(ServiceMessagesTest, MessagesAsTheUserInterfaceReadsThem)
{
    struct Row { const char* name; Poco::JSON::Object::Ptr message; const char* expected; };
    const Row rows[] = {
        {"volume", ServiceMessages::displayValue("volume", 1234, -20.0f, "-20.0 dB"),
         R"({"displayValue":"-20.0 dB","key":"volume","srpid":1234,"value":-20})"},
        {"mute", ServiceMessages::boolValue("isMuted", 5, true), R"({"key":"isMuted","srpid":5,"value":true})"},
        {"volumeMax", ServiceMessages::floatValue("volumeMax", 5, 10.5f),
         R"({"key":"volumeMax","srpid":5,"value":10.5})"},
        {"no preset", ServiceMessages::currentPreset(7, -1, "", false),
         R"({"id":-1,"key":"currentPreset","loading":false,"name":"","srpid":7})"},
        {"presets", ServiceMessages::table("presets", 7, {{2, "B"}, {1, "A"}}),
         R"({"key":"presets","srpid":7,"values":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})"},
        {"empty presets", ServiceMessages::table("presets", 7, {}), R"({"key":"presets","srpid":7,"values":[]})"},
        {"socket", ServiceMessages::socket(102, "Connection refused", "10.0.0.5", "U1", 1),
         R"({"connectMode":1,"error":"Connection refused","ip":"10.0.0.5","key":"socket","socketUUID":"U1","status":102})"},
        {"initialization",
         ServiceMessages::initialization(5243171, 1, "U1", "127.0.0.50", "3.2.1rc4+", 5, false, "", ""),
         R"({"advancedMonitoringEnabled":false,"classId":5,"ip":"127.0.0.50","key":"initialization","socketUUID":"U1","srpid":5243171,"status":1,"systemRelease":"","systemType":"","version":"3.2.1rc4+"})"},
        {"backup", ServiceMessages::backup(4, 0.5f, "x", 1234),
         R"({"key":"backup","message":"x","progress":0.5,"srpid":1234,"state":4})"},
        {"cache", ServiceMessages::cacheSize(1048576, "1 MB"),
         R"({"displayValue":"1 MB","key":"cacheSize","value":1048576})"},
        {"cache beyond 63 bits", ServiceMessages::cacheSize(18446744073709551615ull, "x"),
         R"({"displayValue":"x","key":"cacheSize","value":18446744073709551615})"},
        {"audioStatus", ServiceMessages::audioStatus(3, 48000, true, false),
         R"({"key":"audioStatus","master":true,"samplingRate":48000,"srpid":3,"syncError":false})"},
        {"dnssdError", ServiceMessages::dnssdError(-65537), R"({"code":-65537,"key":"dnssdError"})"},
        {"euCon", ServiceMessages::euCon(101, ""), R"({"key":"euCon","value":101,"version":""})"},
        {"remote_socket", ServiceMessages::remoteSocket(0), R"({"key":"remote_socket","value":0})"},
        {"remote_midi", ServiceMessages::remoteMidi(100), R"({"key":"remote_midi","value":100})"},
        {"currentProfil", ServiceMessages::current("currentProfil", 2, 3, "Cinema"),
         R"({"id":3,"key":"currentProfil","name":"Cinema","srpid":2})"},
        {"speakersSets", ServiceMessages::speakerSets(2, {{0, "Main"}, {1, "Near"}}),
         R"({"key":"speakersSets","srpid":2,"values":[{"id":0,"name":"Main"},{"id":1,"name":"Near"}]})"},
        {"codecLabel", ServiceMessages::stringValue("codecLabel", 2, "PCM \"2.0\""),
         R"({"key":"codecLabel","srpid":2,"value":"PCM \"2.0\""})"},
        {"listeningFormat", ServiceMessages::listeningFormat(5, 3084207496u),
         R"({"key":"listeningFormat","srpid":5,"value":3084207496})"},
        {"download", ServiceMessages::updateProgress("download", 9, 3, 0, "u", true, 0.25),
         R"({"errno":0,"isInProgress":true,"key":"download","progress":0.25,"srpid":9,"status":3,"url":"u"})"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text(row.message), row.expected) << row.name;
}

TEST(ServiceMessagesTest, UnitListIsAnArrayWithoutKey)
{
    EXPECT_EQ(JsonWriter::write(*ServiceMessages::unitList({})), "[]");
    Sorvane::Service::UnitListEntry unit;
    unit.host = "studio.local.";
    unit.ip = "127.0.0.51";
    unit.hwID = (5 << 20) | 291;
    unit.connectMode = 1;
    unit.name = "Studio";
    unit.description = "Studio (5243171) ";
    unit.modelName = "RZ7";
    unit.srpid = 5243171;
    unit.version = "3.2.1";
    EXPECT_EQ(JsonWriter::write(*ServiceMessages::unitList({unit})),
              R"([{"classId":5,"className":"RZ7","connectMode":1,"description":"Studio (5243171) ","host":"studio.local.","hwID":5243171,"image":"RZ7","ip":"127.0.0.51","name":"Studio","serial":291,"srpid":5243171,"systemRelease":"","systemType":"","version":"3.2.1"}])");
    unit.hwID = -1; // class id keeps the sign
    EXPECT_NE(JsonWriter::write(*ServiceMessages::unitList({unit})).find(R"("classId":-1,)"), std::string::npos);
}

std::uint32_t countingInterner(const char* name)
{
    static std::map<std::string, std::uint32_t> ids;
    return ids.emplace(name, static_cast<std::uint32_t>(ids.size() + 1)).first->second;
}

TEST(ServiceMessagesTest, ListeningFormatsInTableOrder)
{
    auto formats = Sorvane::Service::ListeningFormats::entries(countingInterner);
    const char* labels[] = {"Auto", "Dolby Surround", "Neural:X", "Auro-3D", "Native", "Upmix on Native", "Legacy",
                            "Custom"};
    ASSERT_EQ(formats.size(), 8u);
    for (std::size_t i = 0; i < formats.size(); ++i)
        EXPECT_EQ(formats[i].second, labels[i]);
    EXPECT_EQ(formats[4].first, countingInterner("none"));
    EXPECT_EQ(formats[2].first, countingInterner("dts_parma"));
    formats.resize(2);
    EXPECT_EQ(JsonWriter::write(*ServiceMessages::listeningFormats(5, formats)),
              R"({"key":"listeningFormats","srpid":5,"values":[{"id":1,"name":"Auto"},{"id":2,"name":"Dolby Surround"}]})");
}

TEST(UpdateCommandMessageTest, TypeAndStatusDecideTheMessage)
{
    SorvaneTest::LogCapture log;
    auto inProgress = [](int srpid) { return srpid == 9; };
    auto downloaded = [](int) { return false; };
    struct Row { const char* name; UpdateCommandView command; const char* expected; std::size_t logLines; };
    const Row rows[] = {
        {"download", {16, 9, 3, 0, "u", true, 0.25, ""},
         R"({"errno":0,"isInProgress":true,"key":"download","progress":0.25,"srpid":9,"status":3,"url":"u"})", 0},
        {"failed upload", {32, 9, 100, 5, "u", false, 1.0, ""},
         R"({"errno":5,"isInProgress":false,"key":"upload","progress":1,"srpid":9,"status":100,"url":"u"})", 0},
        {"verify", {64, 9, 0, 0, "", false, 0.0, ""},
         R"({"errno":0,"isInProgress":false,"key":"verifyInstall","progress":0,"srpid":9,"status":0,"url":""})", 0},
        {"cleanup", {8, 9, 0, 0, "", false, 0, "{}"}, "(none)", 0},
        {"reboot", {0x80000, 9, 0, 0, "", false, 0, "{}"}, "(none)", 0},
        {"macro", {1, 9, 0, 0, "", false, 0, "{}"}, "(none)", 0},
        {"secure fetch", {0x8000, 9, 0, 0, "", false, 0, "{}"}, "(none)", 0},
        {"secure commit",
         {0x20000, 9, 0, 0, "", false, 0, R"({"targetSystemImageURL":"https://x/a.img","targetSystemVersion":"4.1.0"})"},
         R"({"isSoftwareUpdateDownloaded":false,"isSoftwareUpdateInProgress":true,"key":"checkSecureUpdates","srpid":9,"targetSystemImageURL":"https://x/a.img","targetSystemVersion":"4.1.0"})",
         0},
        {"secure local failed", {0x40000, 9, 2, 0, "", false, 0, "{}"}, "(none)", 0},
        {"secure reply not json", {0x20000, 9, 0, 0, "", false, 0, "not json"}, "(none)", 1},
        {"secure reply an array", {0x40000, 9, 0, 0, "", false, 0, "[1]"}, "(none)", 1},
        {"check", {2, 9, 0, 0, "", false, 0, R"({"status":true,"release":"4.1"})"},
         R"({"key":"checkUpdates","release":"4.1","status":true})", 0},
        {"check false", {4, 9, 0, 0, "", false, 0, R"({"status":false})"}, "(none)", 0},
        {"check without status", {4, 9, 0, 0, "", false, 0, R"({"release":"4.1"})"}, "(none)", 1},
    };
    for (const Row& row : rows) {
        log.clear();
        EXPECT_EQ(text(UpdateCommandMessage::build(row.command, inProgress, downloaded)), row.expected) << row.name;
        EXPECT_EQ(log.lines().size(), row.logLines) << row.name;
    }
}

} // namespace
