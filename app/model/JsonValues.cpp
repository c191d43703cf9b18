/*
 * Turns parsed JSON objects into typed records, each through the same path: a JsonObjectReader
 * wraps the object, the fields are read one after another, and finish() checks the reader once at
 * the end. A failed read does not stop the function; it marks the reader, and the half-filled
 * record is dropped by finish(). Lists and nested objects decode through their own fromJson() with
 * their own reader, so readList() and readNested() must carry a failure over to the outer one. Raw
 * numbers such as modes and class ids are not checked for range here.
 */
#include "model/JsonValues.h"

#include "service/sorvane_messages.h"

#include "foundation/JsonReader.h"

namespace Sorvane::App {

namespace Member = Messages::Member;

using Platform::JsonObjectReader;

namespace {

// Hands the record out if no read has failed, otherwise nothing. It must come last, after every
// field is read, since a failure marked later would go unnoticed. Callers pass std::move(v): with
// a plain v, Record would be deduced as a reference instead of the record type.
template <class Record>
std::optional<Record> finish(const JsonObjectReader& reader, Record&& record)
{
    if (!reader.ok())
        return std::nullopt;
    // Moving spares a copy of the record's strings and lists.
    return std::move(record);
}

// A list whose every entry must decode; one bad entry refuses the list.
template <class Entry>
std::vector<Entry> readList(JsonObjectReader& reader, const char* key)
{
    std::vector<Entry> entries;
    // A null pointer means that the array is missing or of the wrong type; the reader has then
    // already noted the failure, so nothing is marked here. An empty array is no failure: it gives
    // an empty list and the record still decodes.
    const nlohmann::json* array = reader.requiredArray(key);
    if (array == nullptr)
        return entries;
    entries.reserve(array->size());
    for (const auto& element : *array) {
        auto entry = Entry::fromJson(element);
        if (!entry) {
            // The entry was read by a reader of its own, so without this call the outer record
            // would pass with an empty list. With three entries of which the second lacks its
            // name, the loop ends at the second, the first is discarded, and finish() refuses the
            // message.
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
    v.key = r.requiredString(Member::key);
    // The entry type comes from the record's own values member, so a record with another entry
    // type needs no further code here as long as that type has a matching fromJson().
    v.values = readList<typename decltype(v.values)::value_type>(r, Member::values);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// Decodes an object held in a member of another object. The default Nested returned on failure is
// just a filler: the outer reader is marked by then, so the caller's finish() drops it along with
// the rest.
template <class Nested>
Nested readNested(JsonObjectReader& reader, const char* key)
{
    const nlohmann::json* object = reader.requiredObject(key);
    if (object == nullptr)
        return Nested{};
    auto nested = Nested::fromJson(*object);
    // The inner failure is known only through the empty optional and has to be repeated on the
    // outer reader.
    if (!nested) {
        reader.fail();
        return Nested{};
    }
    return std::move(*nested);
}

} // namespace

// The step that decodeMessage() runs before fromJson(). Each decodeMessage() call parses the text
// anew, so a caller that tries several record types on one text can parse once here and pass the
// result to each fromJson().
std::optional<nlohmann::json> parseMessage(std::string_view text)
{
    return Platform::Json::parse(text);
}

std::optional<JsonErrorValue> JsonErrorValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonErrorValue v;
    v.key = r.requiredString(Member::key);
    v.code = r.requiredInt(Member::code);
    return finish(r, std::move(v));
}

// The error text must be present whatever the status says, since a missing or null one refuses the
// record. connectMode stays a raw number; Machine::connexionModeFrom() is the function that tells
// whether it names a mode.
std::optional<JsonConnexionValue> JsonConnexionValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonConnexionValue v;
    v.key = r.requiredString(Member::key);
    v.socketUUID = r.requiredString(Member::socketUUID);
    v.error = r.requiredString(Member::error);
    v.status = r.requiredInt(Member::status);
    v.ip = r.requiredString(Member::ip);
    v.connectMode = r.requiredInt(Member::connectMode);
    return finish(r, std::move(v));
}

// classId is kept as received, so a model number unknown to this program does not refuse the
// message; Machine::hlxTypeFrom() does the mapping.
std::optional<JsonMonitoringValue> JsonMonitoringValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonMonitoringValue v;
    v.socketUUID = r.requiredString(Member::socketUUID);
    v.ip = r.requiredString(Member::ip);
    v.key = r.requiredString(Member::key);
    v.status = r.requiredInt(Member::status);
    v.srpid = r.requiredInt(Member::srpid);
    v.version = r.requiredString(Member::version);
    v.classId = r.requiredInt(Member::classId);
    v.advancedMonitoringEnabled = r.requiredBool(Member::advancedMonitoringEnabled);
    v.systemRelease = r.requiredString(Member::systemRelease);
    v.systemType = r.requiredString(Member::systemType);
    return finish(r, std::move(v));
}

// A message of this shape also satisfies JsonUSBRemoteValue, which asks for the same key and
// integer value and ignores version. The key therefore has to decide which record is meant.
std::optional<JsonEuConValue> JsonEuConValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonEuConValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredInt(Member::value);
    v.version = r.requiredString(Member::version);
    return finish(r, std::move(v));
}

std::optional<JsonStringValue> JsonStringValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonStringValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredString(Member::value);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// Reads the value as unsigned, so the upper half of the 64-bit range, from 9223372036854775808 up,
// fits without turning negative.
std::optional<JsonUIntValue> JsonUIntValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUIntValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredUInt(Member::value);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

std::optional<JsonBoolValue> JsonBoolValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonBoolValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredBool(Member::value);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

std::optional<JsonFloatValue> JsonFloatValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonFloatValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredFloat(Member::value);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// Carries no srpid, so nothing in the record ties it to a unit.
std::optional<JsonUSBRemoteValue> JsonUSBRemoteValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUSBRemoteValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredInt(Member::value);
    return finish(r, std::move(v));
}

// JsonFloatValue with a text added: a message that decodes here decodes there as well, but not the
// other way round, because displayValue is required.
std::optional<JsonDisplayValue> JsonDisplayValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonDisplayValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredFloat(Member::value);
    v.displayValue = r.requiredString(Member::displayValue);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

std::optional<JsonAudioStatusValue> JsonAudioStatusValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonAudioStatusValue v;
    v.key = r.requiredString(Member::key);
    v.master = r.requiredBool(Member::master);
    v.syncError = r.requiredBool(Member::syncError);
    v.samplingRate = r.requiredInt(Member::samplingRate);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// Entries have signed ids; a single bad entry refuses the message, so a caller never receives a
// shortened list.
std::optional<JsonListValue> JsonListValue::fromJson(const nlohmann::json& object)
{
    return readListValue<JsonListValue>(object);
}

// Same as JsonListValue but with unsigned ids, which lets an entry carry ids above the signed
// maximum.
std::optional<JsonUnsignedListValue> JsonUnsignedListValue::fromJson(const nlohmann::json& object)
{
    return readListValue<JsonUnsignedListValue>(object);
}

std::optional<JsonCurrentValue> JsonCurrentValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCurrentValue v;
    v.key = r.requiredString(Member::key);
    v.id = r.requiredInt(Member::id);
    v.name = r.requiredString(Member::name);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// JsonCurrentValue plus the loading flag. A message without loading is refused here although it
// would still decode as JsonCurrentValue.
std::optional<JsonCurrentPresetValue> JsonCurrentPresetValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCurrentPresetValue v;
    v.key = r.requiredString(Member::key);
    v.id = r.requiredInt(Member::id);
    v.name = r.requiredString(Member::name);
    v.loading = r.requiredBool(Member::loading);
    v.srpid = r.requiredInt(Member::srpid);
    return finish(r, std::move(v));
}

// srpid is read as a string here, unlike in the other records; a JSON number in its place refuses
// this record and the JsonCheckUpdatesValue around it.
std::optional<JsonMachineValue> JsonMachineValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonMachineValue v;
    v.srpid = r.requiredString(Member::srpid);
    v.export_log_consent = r.requiredBool(Member::export_log_consent);
    v.remote_support_consent = r.requiredBool(Member::remote_support_consent);
    v.auto_backup = r.requiredBool(Member::auto_backup);
    v.custom_name = r.requiredString(Member::custom_name);
    return finish(r, std::move(v));
}

// The date and zone are kept as received; the text is not parsed, so a successful decode does not
// mean that the date is valid.
std::optional<JsonDateValue> JsonDateValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonDateValue v;
    v.date = r.requiredString(Member::date);
    v.timezone_type = r.requiredInt(Member::timezone_type);
    v.timezone = r.requiredString(Member::timezone);
    return finish(r, std::move(v));
}

// The fields are required even when update_available is false, so a reply that offers nothing
// still has to carry the URL, the release and a complete release_date.
std::optional<JsonSystemValue> JsonSystemValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonSystemValue v;
    v.update_available = r.requiredBool(Member::update_available);
    v.update_url = r.requiredString(Member::update_url);
    v.update_checksum = r.requiredString(Member::update_checksum);
    v.update_filesize = r.requiredString(Member::update_filesize);
    v.update_build = r.requiredString(Member::update_build);
    v.release = r.requiredString(Member::release);
    v.release_note = r.requiredString(Member::release_note);
    v.release_date = readNested<JsonDateValue>(r, Member::release_date);
    return finish(r, std::move(v));
}

// Failures climb through the nesting: if timezone_type is missing in release_date, JsonDateValue
// is refused, which marks the reader of JsonSystemValue, whose refusal in turn marks the reader
// here, and the whole reply is dropped.
std::optional<JsonCheckUpdatesValue> JsonCheckUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCheckUpdatesValue v;
    v.key = r.requiredString(Member::key);
    v.status = r.requiredBool(Member::status);
    v.status_message = r.requiredString(Member::status_message);
    v.machine = readNested<JsonMachineValue>(r, Member::machine);
    v.system = readNested<JsonSystemValue>(r, Member::system);
    return finish(r, std::move(v));
}

std::optional<JsonCheckSecureUpdatesValue> JsonCheckSecureUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCheckSecureUpdatesValue v;
    v.targetSystemVersion = r.requiredString(Member::targetSystemVersion);
    // The one field here that may be missing: it stays empty and the update is still reported, so
    // callers must test it before use.
    v.targetSystemVersionChangeLog = r.optionalString(Member::targetSystemVersionChangeLog);
    v.targetSystemImageURL = r.requiredString(Member::targetSystemImageURL);
    v.targetSystemImageMD5 = r.requiredString(Member::targetSystemImageMD5);
    v.key = r.requiredString(Member::key);
    v.srpid = r.requiredInt(Member::srpid);
    v.isSoftwareUpdateInProgress = r.requiredBool(Member::isSoftwareUpdateInProgress);
    v.isSoftwareUpdateDownloaded = r.requiredBool(Member::isSoftwareUpdateDownloaded);
    return finish(r, std::move(v));
}

// progress is a double here while Machine publishes its update progress as float, so the value is
// narrowed when it is passed on.
std::optional<JsonUpdatesValue> JsonUpdatesValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonUpdatesValue v;
    v.key = r.requiredString(Member::key);
    v.srpid = r.requiredInt(Member::srpid);
    v.status = r.requiredInt(Member::status);
    v.errno_ = r.requiredInt(Member::errno_);
    v.url = r.requiredString(Member::url);
    v.isInProgress = r.requiredBool(Member::isInProgress);
    v.progress = r.requiredDouble(Member::progress);
    return finish(r, std::move(v));
}

std::optional<JsonBackupValue> JsonBackupValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonBackupValue v;
    v.key = r.requiredString(Member::key);
    // A missing srpid leaves the optional empty instead of refusing the message, so a caller has
    // to handle a backup message that names no unit.
    v.srpid = r.lenientInt(Member::srpid);
    v.state = r.requiredInt(Member::state);
    v.progress = r.requiredFloat(Member::progress);
    v.message = r.requiredString(Member::message);
    return finish(r, std::move(v));
}

// Like JsonUSBRemoteValue with a display text added, so such a message decodes as either; it has
// no srpid and so concerns no particular unit.
std::optional<JsonCacheSizeValue> JsonCacheSizeValue::fromJson(const nlohmann::json& object)
{
    JsonObjectReader r(object);
    JsonCacheSizeValue v;
    v.key = r.requiredString(Member::key);
    v.value = r.requiredInt(Member::value);
    v.displayValue = r.requiredString(Member::displayValue);
    return finish(r, std::move(v));
}

} // namespace Sorvane::App
