#include "model/JsonValues.h"

#include "foundation/JsonReader.h"

namespace Sorvane::App {

using Platform::JsonObjectReader;

namespace {

template <class Record>
std::optional<Record> finish(const JsonObjectReader& reader, Record&& record)
{
    if (!reader.ok())
        return std::nullopt;
    return std::move(record);
}

// A list whose every entry must decode; one bad entry refuses the list.
template <class Entry>
std::vector<Entry> readList(JsonObjectReader& reader, const char* key)
{
    std::vector<Entry> entries;
    const nlohmann::json* array = reader.requiredArray(key);
    if (array == nullptr)
        return entries;
    entries.reserve(array->size());
    for (const auto& element : *array) {
        auto entry = Entry::fromJson(element);
        if (!entry) {
            reader.fail();
            return {};
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The two list messages, alike but for their entry type.
template <class ListValue>
std::optional<ListValue> readListValue(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    ListValue v;
    v.key = r.requiredString("key");
    v.values = readList<typename decltype(v.values)::value_type>(r, "values");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

template <class Nested>
Nested readNested(JsonObjectReader& reader, const char* key)
{
    const nlohmann::json* object = reader.requiredObject(key);
    if (object == nullptr)
        return Nested{};
    auto nested = Nested::fromJson(*object);
    if (!nested) {
        reader.fail();
        return Nested{};
    }
    return std::move(*nested);
}

} // namespace

std::optional<nlohmann::json> parseMessage(std::string_view text)
{
    return Platform::Json::parse(text);
}

std::optional<JsonErrorValue> JsonErrorValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonErrorValue v;
    v.key = r.requiredString("key");
    v.code = r.requiredInt("code");
    return finish(r, std::move(v));
}

std::optional<JsonConnexionValue> JsonConnexionValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonConnexionValue v;
    v.key = r.requiredString("key");
    v.socketUUID = r.requiredString("socketUUID");
    v.error = r.requiredString("error");
    v.status = r.requiredInt("status");
    v.ip = r.requiredString("ip");
    v.connectMode = r.requiredInt("connectMode");
    return finish(r, std::move(v));
}

std::optional<JsonMonitoringValue> JsonMonitoringValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonMonitoringValue v;
    v.socketUUID = r.requiredString("socketUUID");
    v.ip = r.requiredString("ip");
    v.key = r.requiredString("key");
    v.status = r.requiredInt("status");
    v.srpid = r.requiredInt("srpid");
    v.version = r.requiredString("version");
    v.classId = r.requiredInt("classId");
    v.advancedMonitoringEnabled = r.requiredBool("advancedMonitoringEnabled");
    v.systemRelease = r.requiredString("systemRelease");
    v.systemType = r.requiredString("systemType");
    return finish(r, std::move(v));
}

std::optional<JsonEuConValue> JsonEuConValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonEuConValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredInt("value");
    v.version = r.requiredString("version");
    return finish(r, std::move(v));
}

std::optional<JsonStringValue> JsonStringValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonStringValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredString("value");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonUIntValue> JsonUIntValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUIntValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredUInt("value");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonBoolValue> JsonBoolValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonBoolValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredBool("value");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonFloatValue> JsonFloatValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonFloatValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredFloat("value");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonUSBRemoteValue> JsonUSBRemoteValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUSBRemoteValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredInt("value");
    return finish(r, std::move(v));
}

std::optional<JsonDisplayValue> JsonDisplayValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonDisplayValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredFloat("value");
    v.displayValue = r.requiredString("displayValue");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonAudioStatusValue> JsonAudioStatusValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonAudioStatusValue v;
    v.key = r.requiredString("key");
    v.master = r.requiredBool("master");
    v.syncError = r.requiredBool("syncError");
    v.samplingRate = r.requiredInt("samplingRate");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonListValue> JsonListValue::fromJson(const nlohmann::json& object)
{
    return readListValue<JsonListValue>(object);
}

std::optional<JsonUnsignedListValue> JsonUnsignedListValue::fromJson(const nlohmann::json& object)
{
    return readListValue<JsonUnsignedListValue>(object);
}

std::optional<JsonCurrentValue> JsonCurrentValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCurrentValue v;
    v.key = r.requiredString("key");
    v.id = r.requiredInt("id");
    v.name = r.requiredString("name");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonCurrentPresetValue> JsonCurrentPresetValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCurrentPresetValue v;
    v.key = r.requiredString("key");
    v.id = r.requiredInt("id");
    v.name = r.requiredString("name");
    v.loading = r.requiredBool("loading");
    v.srpid = r.requiredInt("srpid");
    return finish(r, std::move(v));
}

std::optional<JsonMachineValue> JsonMachineValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonMachineValue v;
    v.srpid = r.requiredString("srpid");
    v.export_log_consent = r.requiredBool("export_log_consent");
    v.remote_support_consent = r.requiredBool("remote_support_consent");
    v.auto_backup = r.requiredBool("auto_backup");
    v.custom_name = r.requiredString("custom_name");
    return finish(r, std::move(v));
}

std::optional<JsonDateValue> JsonDateValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonDateValue v;
    v.date = r.requiredString("date");
    v.timezone_type = r.requiredInt("timezone_type");
    v.timezone = r.requiredString("timezone");
    return finish(r, std::move(v));
}

std::optional<JsonSystemValue> JsonSystemValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonSystemValue v;
    v.update_available = r.requiredBool("update_available");
    v.update_url = r.requiredString("update_url");
    v.update_checksum = r.requiredString("update_checksum");
    v.update_filesize = r.requiredString("update_filesize");
    v.update_build = r.requiredString("update_build");
    v.release = r.requiredString("release");
    v.release_note = r.requiredString("release_note");
    v.release_date = readNested<JsonDateValue>(r, "release_date");
    return finish(r, std::move(v));
}

std::optional<JsonCheckUpdatesValue> JsonCheckUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCheckUpdatesValue v;
    v.key = r.requiredString("key");
    v.status = r.requiredBool("status");
    v.status_message = r.requiredString("status_message");
    v.machine = readNested<JsonMachineValue>(r, "machine");
    v.system = readNested<JsonSystemValue>(r, "system");
    return finish(r, std::move(v));
}

std::optional<JsonCheckSecureUpdatesValue> JsonCheckSecureUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCheckSecureUpdatesValue v;
    v.targetSystemVersion = r.requiredString("targetSystemVersion");
    v.targetSystemVersionChangeLog = r.optionalString("targetSystemVersionChangeLog");
    v.targetSystemImageURL = r.requiredString("targetSystemImageURL");
    v.targetSystemImageMD5 = r.requiredString("targetSystemImageMD5");
    v.key = r.requiredString("key");
    v.srpid = r.requiredInt("srpid");
    v.isSoftwareUpdateInProgress = r.requiredBool("isSoftwareUpdateInProgress");
    v.isSoftwareUpdateDownloaded = r.requiredBool("isSoftwareUpdateDownloaded");
    return finish(r, std::move(v));
}

std::optional<JsonUpdatesValue> JsonUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUpdatesValue v;
    v.key = r.requiredString("key");
    v.srpid = r.requiredInt("srpid");
    v.status = r.requiredInt("status");
    v.errno_ = r.requiredInt("errno");
    v.url = r.requiredString("url");
    v.isInProgress = r.requiredBool("isInProgress");
    v.progress = r.requiredDouble("progress");
    return finish(r, std::move(v));
}

std::optional<JsonBackupValue> JsonBackupValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonBackupValue v;
    v.key = r.requiredString("key");
    v.state = r.requiredInt("state");
    v.progress = r.requiredFloat("progress");
    v.message = r.requiredString("message");
    return finish(r, std::move(v));
}

std::optional<JsonCacheSizeValue> JsonCacheSizeValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCacheSizeValue v;
    v.key = r.requiredString("key");
    v.value = r.requiredInt("value");
    v.displayValue = r.requiredString("displayValue");
    return finish(r, std::move(v));
}

} // namespace Sorvane::App
