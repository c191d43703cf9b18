/*
 * Checks how decodeMessage turns JSON text into typed records: which texts it accepts, which it
 * refuses, and what the fields hold afterwards. A table pairs each text with a decoder whose
 * record type has been erased, so one loop can run rows for different records. Long valid messages
 * are kept as shared text, and faulty variants are made from them by changing one fragment.
 * Separate tests then read field values, decode one text as two different records, and feed in a
 * byte that is not valid UTF-8.
 */
#include "model/JsonValues.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Sorvane::App;

namespace {

// Wraps decodeMessage for one record type and keeps only whether a value came back. Because the
// record type disappears from the signature, rows for different records fit in one array. The
// decoded record itself is dropped, so a row cannot tell whether the fields were filled correctly.
template <class Record>
std::function<bool(std::string_view)> as()
{
    return [](std::string_view text) { return decodeMessage<Record>(text).has_value(); };
}

// A complete message that decodes. The variants below search it for exact fragments such as
// "status":true, so a change of spacing or order inside those fragments breaks them. Here srpid
// and update_filesize are text while timezone_type is a number, and the variants swap precisely
// these kinds.
const char* kCheckUpdates = R"({"key":"checkUpdates","status":true,"status_message":"ok",
  "machine":{"srpid":"123","export_log_consent":true,"remote_support_consent":false,"auto_backup":true,"custom_name":"A"},
  "system":{"update_available":true,"update_url":"https://u/x.img","update_checksum":"ab","update_filesize":"1024",
            "update_build":"77","release":"4.3.1","release_note":"notes",
            "release_date":{"date":"2026-01-02 10:00:00","timezone_type":3,"timezone":"UTC"}}})";

// Changes the first occurrence only, and works on its own copy, so the shared message stays intact
// for the next row.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    auto at = text.find(from);
    // This expectation reports the absent fragment but does not stop the function. The replace
    // call then gets npos as its position and throws std::out_of_range, so a mistyped fragment
    // cannot quietly yield the unchanged message.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

} // namespace

TEST(JsonValues, DecodesOrRefusesEachRecord)
{
    // One case: decodes is the expected outcome, and name serves only the failure message. The
    // text is a std::string because some rows build theirs at run time with replaced.
    struct Row {
        const char* name;
        std::function<bool(std::string_view)> decode;
        std::string text;
        bool decodes;
    };
    // The raw literals join with nothing between them. The rows that drop a key remove its
    // trailing comma too, so what remains is valid JSON and the outcome depends on the absent key
    // alone.
    const std::string secure = R"({"targetSystemVersion":"5.0","targetSystemVersionChangeLog":"log",)"
                               R"("targetSystemImageURL":"u","targetSystemImageMD5":"m","key":"checkSecureUpdates",)"
                               R"("srpid":4,"isSoftwareUpdateInProgress":false,"isSoftwareUpdateDownloaded":true})";
    // Number kinds are strict in one direction: the integer -20 is accepted for a float, but -3
    // and 3.5 are refused for an unsigned value, and booleans and numbers do not stand in for each
    // other. Unknown extra keys are ignored. One bad list entry refuses the whole message. The id
    // 18446744073709551615 is the largest unsigned 64-bit number, and -1 is refused instead of
    // wrapping round to it. The change log may be null or absent but not a number, whereas a null
    // socket error is refused.
    const Row rows[] = {
        {"error", as<JsonErrorValue>(), R"({"key":"dnssdError","code":-65537})", true},
        {"error code as text", as<JsonErrorValue>(), R"({"key":"dnssdError","code":"1"})", false},
        {"not json", as<JsonErrorValue>(), R"({"key":"dnssdError",)", false},
        {"not an object", as<JsonErrorValue>(), R"([1,2])", false},
        {"socket", as<JsonConnexionValue>(),
         R"({"key":"socket","socketUUID":"U","error":"","status":0,"ip":"10.0.0.5","connectMode":1})", true},
        {"socket status as bool", as<JsonConnexionValue>(),
         R"({"key":"socket","socketUUID":"U","error":"","status":true,"ip":"10.0.0.5","connectMode":1})", false},
        {"socket with null error", as<JsonConnexionValue>(),
         R"({"key":"socket","socketUUID":"U","error":null,"status":0,"ip":"10.0.0.5","connectMode":1})", false},
        {"initialization", as<JsonMonitoringValue>(),
         R"({"socketUUID":"U","ip":"1.2.3.4","key":"initialization","status":1,"srpid":7,"version":"4.3.1",)"
         R"("classId":0,"advancedMonitoringEnabled":true,"systemRelease":"","systemType":"REL"})",
         true},
        {"initialization without systemType", as<JsonMonitoringValue>(),
         R"({"socketUUID":"U","ip":"1.2.3.4","key":"initialization","status":1,"srpid":7,"version":"4.3.1",)"
         R"("classId":0,"advancedMonitoringEnabled":true,"systemRelease":""})",
         false},
        {"euCon", as<JsonEuConValue>(), R"({"key":"euCon","value":1,"version":"3.1"})", true},
        {"string", as<JsonStringValue>(), R"({"key":"codecLabel","value":"PCM","srpid":1})", true},
        {"string value as number", as<JsonStringValue>(), R"({"key":"codecLabel","value":5,"srpid":1})", false},
        {"uint", as<JsonUIntValue>(), R"({"key":"listeningFormat","value":3,"srpid":1})", true},
        {"uint negative", as<JsonUIntValue>(), R"({"key":"listeningFormat","value":-3,"srpid":1})", false},
        {"uint fraction", as<JsonUIntValue>(), R"({"key":"listeningFormat","value":3.5,"srpid":1})", false},
        {"bool", as<JsonBoolValue>(), R"({"key":"isMuted","value":true,"srpid":1})", true},
        {"bool as number", as<JsonBoolValue>(), R"({"key":"isMuted","value":1,"srpid":1})", false},
        {"float from integer", as<JsonFloatValue>(), R"({"key":"volumeMax","value":-20,"srpid":1})", true},
        {"float with extra key", as<JsonFloatValue>(),
         R"({"key":"volumeMax","value":0.5,"srpid":1,"displayValue":"x"})", true},
        {"usb remote", as<JsonUSBRemoteValue>(), R"({"key":"remote_midi","value":1})", true},
        {"display", as<JsonDisplayValue>(), R"({"key":"volume","value":-20,"displayValue":"-20.0","srpid":1})", true},
        {"display missing text", as<JsonDisplayValue>(), R"({"key":"volume","value":-20,"srpid":1})", false},
        {"audio status", as<JsonAudioStatusValue>(),
         R"({"key":"audioStatus","master":true,"syncError":false,"samplingRate":48000,"srpid":1})", true},
        {"list", as<JsonListValue>(), R"({"key":"presets","values":[{"id":1,"name":"A"}],"srpid":1})", true},
        {"empty list", as<JsonListValue>(), R"({"key":"presets","values":[],"srpid":1})", true},
        {"list with one bad entry", as<JsonListValue>(),
         R"({"key":"presets","values":[{"id":1,"name":"A"},{"id":"2","name":"B"}],"srpid":1})", false},
        {"list entry without name", as<JsonListValue>(), R"({"key":"presets","values":[{"id":1}],"srpid":1})",
         false},
        {"list as object", as<JsonListValue>(), R"({"key":"presets","values":{},"srpid":1})", false},
        {"unsigned list", as<JsonUnsignedListValue>(),
         R"({"key":"listeningFormats","values":[{"id":18446744073709551615,"name":"?"}],"srpid":1})", true},
        {"unsigned list negative id", as<JsonUnsignedListValue>(),
         R"({"key":"listeningFormats","values":[{"id":-1,"name":"?"}],"srpid":1})", false},
        {"current", as<JsonCurrentValue>(), R"({"key":"currentProfil","id":2,"name":"P","srpid":1})", true},
        {"current preset", as<JsonCurrentPresetValue>(),
         R"({"key":"currentPreset","id":2,"name":"P","loading":false,"srpid":1})", true},
        {"current preset without loading", as<JsonCurrentPresetValue>(),
         R"({"key":"currentPreset","id":2,"name":"P","srpid":1})", false},
        {"check updates", as<JsonCheckUpdatesValue>(), kCheckUpdates, true},
        {"check updates with numeric srpid", as<JsonCheckUpdatesValue>(),
         replaced(kCheckUpdates, R"("srpid":"123")", R"("srpid":123)"), false},
        {"check updates with numeric file size", as<JsonCheckUpdatesValue>(),
         replaced(kCheckUpdates, R"("update_filesize":"1024")", R"("update_filesize":1024)"), false},
        {"check updates with integer status", as<JsonCheckUpdatesValue>(),
         replaced(kCheckUpdates, R"("status":true)", R"("status":1)"), false},
        {"check updates with bad date", as<JsonCheckUpdatesValue>(),
         replaced(kCheckUpdates, R"("timezone_type":3)", R"("timezone_type":"3")"), false},
        {"check updates without system", as<JsonCheckUpdatesValue>(),
         R"({"key":"checkUpdates","status":false,"status_message":"x","machine":{"srpid":"1",)"
         R"("export_log_consent":true,"remote_support_consent":false,"auto_backup":true,"custom_name":"A"}})",
         false},
        {"secure check", as<JsonCheckSecureUpdatesValue>(), secure, true},
        {"secure check, change log null", as<JsonCheckSecureUpdatesValue>(),
         replaced(secure, R"("targetSystemVersionChangeLog":"log")", R"("targetSystemVersionChangeLog":null)"),
         true},
        {"secure check, change log missing", as<JsonCheckSecureUpdatesValue>(),
         replaced(secure, R"("targetSystemVersionChangeLog":"log",)", ""), true},
        {"secure check, change log a number", as<JsonCheckSecureUpdatesValue>(),
         replaced(secure, R"("targetSystemVersionChangeLog":"log")", R"("targetSystemVersionChangeLog":1)"), false},
        {"secure check without MD5", as<JsonCheckSecureUpdatesValue>(),
         replaced(secure, R"("targetSystemImageMD5":"m",)", ""), false},
        {"updates", as<JsonUpdatesValue>(),
         R"({"key":"download","srpid":1,"status":2,"errno":0,"url":"u","isInProgress":true,"progress":0.25})", true},
        {"updates without errno", as<JsonUpdatesValue>(),
         R"({"key":"download","srpid":1,"status":2,"url":"u","isInProgress":true,"progress":0.25})", false},
        {"backup", as<JsonBackupValue>(), R"({"key":"backup","state":1,"progress":50,"message":"m"})", true},
        {"cache size", as<JsonCacheSizeValue>(), R"({"key":"cacheSize","value":2048,"displayValue":"2 KB"})", true},
    };
    // A failing row is reported with its name and text, and the loop goes on, so one run shows the
    // outcome of the whole table.
    for (const auto& row : rows)
        EXPECT_EQ(row.decode(row.text), row.decodes) << row.name << ": " << row.text;
}

// Complements the table above, which would still pass if a decoder accepted a message but filled
// the wrong fields.
TEST(JsonValues, FieldValuesAreReadExactly)
{
    auto display = decodeMessage<JsonDisplayValue>(R"({"key":"volume","value":-20,"displayValue":"-20.0","srpid":9})");
    // Has to be an assertion, not an expectation: the lines after it dereference the optional,
    // which is undefined when it is empty.
    ASSERT_TRUE(display);
    EXPECT_EQ(display->value, -20.0f);
    EXPECT_EQ(display->displayValue, "-20.0");
    EXPECT_EQ(display->srpid, 9);

    auto check = decodeMessage<JsonCheckUpdatesValue>(kCheckUpdates);
    ASSERT_TRUE(check);
    // In this record srpid stays text, unlike the integer srpid of the display message above.
    EXPECT_EQ(check->machine.srpid, "123");
    EXPECT_EQ(check->system.update_filesize, "1024");
    EXPECT_EQ(check->system.release_date.timezone_type, 3);
    EXPECT_EQ(check->system.release_date.timezone, "UTC");

    auto list = decodeMessage<JsonListValue>(R"({"key":"presets","values":[{"id":1,"name":"A"},{"id":2,"name":"B"}],"srpid":1})");
    ASSERT_TRUE(list);
    // Comparing whole vectors also fixes the number of entries and their order.
    EXPECT_EQ(list->values, (std::vector<KeyValueObject>{{1, "A"}, {2, "B"}}));

    // The JSON key errno is read into a member named errno_, since errno is a macro in the
    // standard library and cannot serve as a member name. Progress arrives as the integer 1 and is
    // read as 1.0.
    auto updates = decodeMessage<JsonUpdatesValue>(
        R"({"key":"upload","srpid":1,"status":2,"errno":-5,"url":"u","isInProgress":false,"progress":1})");
    ASSERT_TRUE(updates);
    EXPECT_EQ(updates->errno_, -5);
    EXPECT_EQ(updates->progress, 1.0);
}

TEST(JsonValues, ShapeAloneDoesNotChooseTheRecord)
{
    // A listening-format message also has the shape of a USB remote message; only its key tells them apart.
    const char* text = R"({"key":"listeningFormat","value":3,"srpid":1})";
    // Decoding succeeds although the key belongs to another message, and the surplus srpid is
    // ignored. decodeMessage does not compare the key with the record type, so a caller must
    // choose the record by key. The key is stored as received and can still be checked afterwards.
    auto remote = decodeMessage<JsonUSBRemoteValue>(text);
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->key, "listeningFormat");
    auto format = decodeMessage<JsonUIntValue>(text);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->value, 3u);
}

TEST(JsonValues, InvalidUtf8IsRepaired)
{
    // The byte 0xFF never occurs in valid UTF-8. It is replaced by U+FFFD, whose encoding is EF BF
    // BD, so the five bytes of the value become seven and the rest of the message still decodes.
    // The literal is not a raw one because the \xff escape has to be processed.
    auto label = decodeMessage<JsonStringValue>("{\"key\":\"codecLabel\",\"value\":\"PCM \xff\",\"srpid\":1}");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->value, "PCM \xEF\xBF\xBD");
}
