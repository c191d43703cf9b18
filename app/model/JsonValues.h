#pragma once

// The records that the service's JSON messages decode into. Each is a plain value; fromJson() reads the fields in
// declaration order and refuses the whole record on the first required field that is missing, null or of the
// wrong type (nested records and list entries included). Keys a record does not declare are ignored, so a
// message may decode as a record of a compatible shape: callers check `key` before using one.

#include "model/KeyValueObject.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sorvane::App {

struct JsonErrorValue {
    std::string key;
    std::int64_t code = 0;
    static std::optional<JsonErrorValue> fromJson(const nlohmann::json& object);
};

struct JsonConnexionValue {
    std::string key;
    std::string socketUUID;
    std::string error;
    std::int64_t status = 0;
    std::string ip;
    std::int64_t connectMode = 0;
    static std::optional<JsonConnexionValue> fromJson(const nlohmann::json& object);
};

struct JsonMonitoringValue {
    std::string socketUUID;
    std::string ip;
    std::string key;
    std::int64_t status = 0;
    std::int64_t srpid = 0;
    std::string version;
    std::int64_t classId = 0;
    bool advancedMonitoringEnabled = false;
    std::string systemRelease;
    std::string systemType;
    static std::optional<JsonMonitoringValue> fromJson(const nlohmann::json& object);
};

struct JsonEuConValue {
    std::string key;
    std::int64_t value = 0;
    std::string version;
    static std::optional<JsonEuConValue> fromJson(const nlohmann::json& object);
};

struct JsonStringValue {
    std::string key;
    std::string value;
    std::int64_t srpid = 0;
    static std::optional<JsonStringValue> fromJson(const nlohmann::json& object);
};

struct JsonUIntValue {
    std::string key;
    std::uint64_t value = 0;
    std::int64_t srpid = 0;
    static std::optional<JsonUIntValue> fromJson(const nlohmann::json& object);
};

struct JsonBoolValue {
    std::string key;
    bool value = false;
    std::int64_t srpid = 0;
    static std::optional<JsonBoolValue> fromJson(const nlohmann::json& object);
};

struct JsonFloatValue {
    std::string key;
    float value = 0.0f;
    std::int64_t srpid = 0;
    static std::optional<JsonFloatValue> fromJson(const nlohmann::json& object);
};

struct JsonUSBRemoteValue {
    std::string key;
    std::int64_t value = 0;
    static std::optional<JsonUSBRemoteValue> fromJson(const nlohmann::json& object);
};

struct JsonDisplayValue {
    std::string key;
    float value = 0.0f;
    std::string displayValue;
    std::int64_t srpid = 0;
    static std::optional<JsonDisplayValue> fromJson(const nlohmann::json& object);
};

struct JsonAudioStatusValue {
    std::string key;
    bool master = false;
    bool syncError = false;
    std::int64_t samplingRate = 0;
    std::int64_t srpid = 0;
    static std::optional<JsonAudioStatusValue> fromJson(const nlohmann::json& object);
};

struct JsonListValue {
    std::string key;
    std::vector<KeyValueObject> values;
    std::int64_t srpid = 0;
    static std::optional<JsonListValue> fromJson(const nlohmann::json& object);
};

struct JsonUnsignedListValue {
    std::string key;
    std::vector<UnsignedKeyValueObject> values;
    std::int64_t srpid = 0;
    static std::optional<JsonUnsignedListValue> fromJson(const nlohmann::json& object);
};

struct JsonCurrentValue {
    std::string key;
    std::int64_t id = 0;
    std::string name;
    std::int64_t srpid = 0;
    static std::optional<JsonCurrentValue> fromJson(const nlohmann::json& object);
};

struct JsonCurrentPresetValue {
    std::string key;
    std::int64_t id = 0;
    std::string name;
    bool loading = false;
    std::int64_t srpid = 0;
    static std::optional<JsonCurrentPresetValue> fromJson(const nlohmann::json& object);
};

// What the update service knows of the unit; its srpid is a JSON string.
struct JsonMachineValue {
    std::string srpid;
    bool export_log_consent = false;
    bool remote_support_consent = false;
    bool auto_backup = false;
    std::string custom_name;
    static std::optional<JsonMachineValue> fromJson(const nlohmann::json& object);
};

struct JsonDateValue {
    std::string date;
    std::int64_t timezone_type = 0;
    std::string timezone;
    static std::optional<JsonDateValue> fromJson(const nlohmann::json& object);
};

// The software offered to the unit; the file size travels as text.
struct JsonSystemValue {
    bool update_available = false;
    std::string update_url;
    std::string update_checksum;
    std::string update_filesize;
    std::string update_build;
    std::string release;
    std::string release_note;
    JsonDateValue release_date;
    static std::optional<JsonSystemValue> fromJson(const nlohmann::json& object);
};

struct JsonCheckUpdatesValue {
    std::string key;
    bool status = false;
    std::string status_message;
    JsonMachineValue machine;
    JsonSystemValue system;
    static std::optional<JsonCheckUpdatesValue> fromJson(const nlohmann::json& object);
};

struct JsonCheckSecureUpdatesValue {
    std::string targetSystemVersion;
    std::optional<std::string> targetSystemVersionChangeLog;
    std::string targetSystemImageURL;
    std::string targetSystemImageMD5;
    std::string key;
    std::int64_t srpid = 0;
    bool isSoftwareUpdateInProgress = false;
    bool isSoftwareUpdateDownloaded = false;
    static std::optional<JsonCheckSecureUpdatesValue> fromJson(const nlohmann::json& object);
};

struct JsonUpdatesValue {
    std::string key;
    std::int64_t srpid = 0;
    std::int64_t status = 0;
    std::int64_t errno_ = 0; // JSON key "errno"; errno itself is a macro
    std::string url;
    bool isInProgress = false;
    double progress = 0.0;
    static std::optional<JsonUpdatesValue> fromJson(const nlohmann::json& object);
};

struct JsonBackupValue {
    std::string key;
    std::optional<std::int64_t> srpid; // the unit the backup is for
    std::int64_t state = 0;
    float progress = 0.0f;
    std::string message;
    static std::optional<JsonBackupValue> fromJson(const nlohmann::json& object);
};

struct JsonCacheSizeValue {
    std::string key;
    std::int64_t value = 0;
    std::string displayValue;
    static std::optional<JsonCacheSizeValue> fromJson(const nlohmann::json& object);
};

// Parses the text (invalid UTF-8 repaired) and decodes it as Record; absent when it is not JSON or not a Record.
std::optional<nlohmann::json> parseMessage(std::string_view text);

template <class Record>
std::optional<Record> decodeMessage(std::string_view text)
{
    auto parsed = parseMessage(text);
    if (!parsed)
        return std::nullopt;
    return Record::fromJson(*parsed);
}

} // namespace Sorvane::App
