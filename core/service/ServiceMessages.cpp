/*
 * Builds the service's messages as Poco JSON objects, without turning them into text. Each builder
 * except the unit list starts from keyed, which sets the key and, for messages about one unit, the
 * srpid; the builder then adds its own members. Some builders extend the object of a simpler one.
 * No state is kept between calls, and each call returns a new object. The C++ type given to a
 * member matters, because JsonWriter chooses the written form by it.
 */
#include "service/ServiceMessages.h"

#include "service/sorvane_messages.h"

namespace Sorvane::Service {

namespace Key = Messages::Key;
namespace Member = Messages::Member;

namespace {

// The smart pointer takes ownership of the new object at once, so nothing leaks if a later set
// throws.
ServiceMessages::Ptr keyed(const std::string& key)
{
    ServiceMessages::Ptr object = new Poco::JSON::Object;
    object->set(Member::key, key);
    return object;
}

// For messages that concern one unit. Messages about discovery, sockets, remotes or the cache use
// the form without a srpid.
ServiceMessages::Ptr keyed(const std::string& key, int srpid)
{
    ServiceMessages::Ptr object = keyed(key);
    object->set(Member::srpid, srpid);
    return object;
}

Poco::JSON::Object::Ptr entry(Poco::Int64 id, const std::string& name)
{
    Poco::JSON::Object::Ptr object = new Poco::JSON::Object;
    object->set(Member::id, id);
    object->set(Member::name, name);
    return object;
}

} // namespace

// The result is a bare array with no key around it, in the order of the input. No units give an
// empty array, not null.
Poco::JSON::Array::Ptr ServiceMessages::unitList(const std::vector<UnitListEntry>& units)
{
    Poco::JSON::Array::Ptr list = new Poco::JSON::Array;
    for (const UnitListEntry& unit : units) {
        Poco::JSON::Object::Ptr object = new Poco::JSON::Object;
        object->set(Member::host, unit.host);
        object->set(Member::ip, unit.ip);
        object->set(Member::hwID, unit.hwID);
        object->set(Member::connectMode, unit.connectMode);
        object->set(Member::name, unit.name);
        object->set(Member::description, unit.description);
        object->set(Member::image, unit.modelName);
        // The low 20 bits of hwID are the serial and the bits above them the classId below. For
        // example 0x312345 splits into serial 0x12345, written as 74565, and classId 3.
        object->set(Member::serial, unit.hwID & 0xFFFFF);
        object->set(Member::className, unit.modelName);
        object->set(Member::srpid, unit.srpid);
        object->set(Member::version, unit.version);
        object->set(Member::classId, unit.hwID >> 20);
        object->set(Member::systemRelease, unit.systemRelease);
        object->set(Member::systemType, unit.systemType);
        list->add(object);
    }
    return list;
}

ServiceMessages::Ptr ServiceMessages::dnssdError(int code)
{
    Ptr object = keyed(Key::dnssdError);
    object->set(Member::code, code);
    return object;
}

// Identifies the connection by ip and socketUUID instead of a srpid. Three parameters in a row are
// strings, so swapped arguments still compile.
ServiceMessages::Ptr ServiceMessages::socket(int status, const std::string& error, const std::string& ip,
                                             const std::string& socketUUID, int connectMode)
{
    Ptr object = keyed(Key::socket);
    object->set(Member::status, status);
    object->set(Member::error, error);
    object->set(Member::ip, ip);
    object->set(Member::socketUUID, socketUUID);
    object->set(Member::connectMode, connectMode);
    return object;
}

ServiceMessages::Ptr ServiceMessages::euCon(int value, const std::string& version)
{
    Ptr object = keyed(Key::euCon);
    object->set(Member::value, value);
    object->set(Member::version, version);
    return object;
}

ServiceMessages::Ptr ServiceMessages::remoteSocket(int value)
{
    Ptr object = keyed(Key::remote_socket);
    object->set(Member::value, value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::remoteMidi(int value)
{
    Ptr object = keyed(Key::remote_midi);
    object->set(Member::value, value);
    return object;
}

// The value is stored as a bool and is therefore written as true or false; passed as an int it
// would be written as a number.
ServiceMessages::Ptr ServiceMessages::boolValue(const std::string& key, int srpid, bool value)
{
    Ptr object = keyed(key, srpid);
    object->set(Member::value, value);
    return object;
}

// The value stays a float on purpose of precision: 12.3f is written as 12.3, while the same value
// widened to double would be written as 12.300000190734863.
ServiceMessages::Ptr ServiceMessages::floatValue(const std::string& key, int srpid, float value)
{
    Ptr object = keyed(key, srpid);
    object->set(Member::value, value);
    return object;
}

// Adds the text to show to the message of floatValue, so number and text arrive together and
// cannot disagree by coming from different reports.
ServiceMessages::Ptr ServiceMessages::displayValue(const std::string& key, int srpid, float value,
                                                   const std::string& displayValue)
{
    Ptr object = floatValue(key, srpid, value);
    object->set(Member::displayValue, displayValue);
    return object;
}

ServiceMessages::Ptr ServiceMessages::stringValue(const std::string& key, int srpid, const std::string& value)
{
    Ptr object = keyed(key, srpid);
    object->set(Member::value, value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::audioStatus(int srpid, int samplingRate, bool master, bool syncError)
{
    Ptr object = keyed(Key::audioStatus, srpid);
    object->set(Member::samplingRate, samplingRate);
    object->set(Member::master, master);
    object->set(Member::syncError, syncError);
    return object;
}

// The map hands out its entries by ascending number, each number once, so entries added as 3 and
// then 1 are listed as 1, 3.
ServiceMessages::Ptr ServiceMessages::table(const std::string& key, int srpid,
                                            const std::map<int, std::string>& entries)
{
    // Created before any entry is added, so an empty table is sent as an empty list and the member
    // is still present.
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [number, name] : entries)
        values->add(entry(number, name));
    Ptr object = keyed(key, srpid);
    object->set(Member::values, values);
    return object;
}

// Takes a vector where table takes a map: the caller's order is kept, and a position that occurs
// twice is listed twice.
ServiceMessages::Ptr ServiceMessages::speakerSets(int srpid, const std::vector<std::pair<int, std::string>>& entries)
{
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [position, name] : entries)
        values->add(entry(position, name));
    Ptr object = keyed(Key::speakersSets, srpid);
    object->set(Member::values, values);
    return object;
}

ServiceMessages::Ptr ServiceMessages::current(const std::string& key, int srpid, int id, const std::string& name)
{
    Ptr object = keyed(key, srpid);
    object->set(Member::id, id);
    object->set(Member::name, name);
    return object;
}

// Extends the message of current with the loading flag, so a change to the members there also
// reaches this message.
ServiceMessages::Ptr ServiceMessages::currentPreset(int srpid, int id, const std::string& name, bool loading)
{
    Ptr object = current(Key::currentPreset, srpid, id, name);
    object->set(Member::loading, loading);
    return object;
}

ServiceMessages::Ptr ServiceMessages::listeningFormats(
    int srpid, const std::vector<std::pair<std::uint32_t, std::string>>& formats)
{
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [id, name] : formats) {
        Poco::JSON::Object::Ptr item = new Poco::JSON::Object;
        // Widened as an unsigned number, so an id above 2147483647, such as 4000000000, is written
        // as a positive value.
        item->set(Member::id, static_cast<Poco::UInt64>(id));
        item->set(Member::name, name);
        values->add(item);
    }
    Ptr object = keyed(Key::listeningFormats, srpid);
    object->set(Member::values, values);
    return object;
}

// The value is a symbol id of the same kind as those in the listeningFormats message, which
// supplies the label; the label is not repeated here. Ids differ between runs, so a receiver must
// not store them.
ServiceMessages::Ptr ServiceMessages::listeningFormat(int srpid, std::uint32_t symbolId)
{
    Ptr object = keyed(Key::listeningFormat, srpid);
    object->set(Member::value, static_cast<Poco::UInt64>(symbolId));
    return object;
}

// Five of the parameters are strings and the compiler cannot tell them apart, so check their order
// at each call when changing the signature.
ServiceMessages::Ptr ServiceMessages::initialization(int srpid, int status, const std::string& socketUUID,
                                                     const std::string& ip, const std::string& version,
                                                     int classId, bool advancedMonitoringEnabled,
                                                     const std::string& systemRelease,
                                                     const std::string& systemType)
{
    Ptr object = keyed(Key::initialization, srpid);
    object->set(Member::status, status);
    object->set(Member::socketUUID, socketUUID);
    object->set(Member::ip, ip);
    object->set(Member::version, version);
    object->set(Member::classId, classId);
    object->set(Member::advancedMonitoringEnabled, advancedMonitoringEnabled);
    object->set(Member::systemRelease, systemRelease);
    object->set(Member::systemType, systemType);
    return object;
}

ServiceMessages::Ptr ServiceMessages::cacheSize(std::uint64_t bytes, const std::string& displayValue)
{
    Ptr object = keyed(Key::cacheSize);
    // std::uint64_t and Poco::UInt64 have the same width but can be distinct types on some
    // platforms; the cast gives the Var the one Poco handles.
    object->set(Member::value, static_cast<Poco::UInt64>(bytes));
    object->set(Member::displayValue, displayValue);
    return object;
}

ServiceMessages::Ptr ServiceMessages::backup(int state, float progress, const std::string& message, int srpid)
{
    // With the unit: several backups may report at once, and the user may have connected to another unit since.
    Ptr object = keyed(Key::backup, srpid);
    object->set(Member::state, state);
    // Kept as a float like the values above, whereas the progress of an update is a double and is
    // written with a double's digits.
    object->set(Member::progress, progress);
    object->set(Member::message, message);
    return object;
}

// The key comes from the caller, so one builder serves each kind of progress message that has
// these members.
ServiceMessages::Ptr ServiceMessages::updateProgress(const std::string& key, int srpid, int status,
                                                     std::int64_t errorNumber, const std::string& url,
                                                     bool isInProgress, double progress)
{
    Ptr object = keyed(key, srpid);
    object->set(Member::status, status);
    // errno is a macro in the standard library and cannot be used as an ordinary identifier, which
    // the trailing underscore of the constant avoids.
    object->set(Member::errno_, static_cast<Poco::Int64>(errorNumber));
    object->set(Member::url, url);
    object->set(Member::isInProgress, isInProgress);
    object->set(Member::progress, progress);
    return object;
}

} // namespace Sorvane::Service
