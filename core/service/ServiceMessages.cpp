#include "service/ServiceMessages.h"

namespace Sorvane::Service {

namespace {

ServiceMessages::Ptr keyed(const std::string& key)
{
    ServiceMessages::Ptr object = new Poco::JSON::Object;
    object->set("key", key);
    return object;
}

ServiceMessages::Ptr keyed(const std::string& key, int srpid)
{
    ServiceMessages::Ptr object = keyed(key);
    object->set("srpid", srpid);
    return object;
}

Poco::JSON::Object::Ptr entry(Poco::Int64 id, const std::string& name)
{
    Poco::JSON::Object::Ptr object = new Poco::JSON::Object;
    object->set("id", id);
    object->set("name", name);
    return object;
}

} // namespace

Poco::JSON::Array::Ptr ServiceMessages::unitList(const std::vector<UnitListEntry>& units)
{
    Poco::JSON::Array::Ptr list = new Poco::JSON::Array;
    for (const UnitListEntry& unit : units) {
        Poco::JSON::Object::Ptr object = new Poco::JSON::Object;
        object->set("host", unit.host);
        object->set("ip", unit.ip);
        object->set("hwID", unit.hwID);
        object->set("connectMode", unit.connectMode);
        object->set("name", unit.name);
        object->set("description", unit.description);
        object->set("image", unit.modelName);
        object->set("serial", unit.hwID & 0xFFFFF);
        object->set("className", unit.modelName);
        object->set("srpid", unit.srpid);
        object->set("version", unit.version);
        object->set("classId", unit.hwID >> 20);
        object->set("systemRelease", unit.systemRelease);
        object->set("systemType", unit.systemType);
        list->add(object);
    }
    return list;
}

ServiceMessages::Ptr ServiceMessages::dnssdError(int code)
{
    Ptr object = keyed("dnssdError");
    object->set("code", code);
    return object;
}

ServiceMessages::Ptr ServiceMessages::socket(int status, const std::string& error, const std::string& ip,
                                             const std::string& socketUUID, int connectMode)
{
    Ptr object = keyed("socket");
    object->set("status", status);
    object->set("error", error);
    object->set("ip", ip);
    object->set("socketUUID", socketUUID);
    object->set("connectMode", connectMode);
    return object;
}

ServiceMessages::Ptr ServiceMessages::euCon(int value, const std::string& version)
{
    Ptr object = keyed("euCon");
    object->set("value", value);
    object->set("version", version);
    return object;
}

ServiceMessages::Ptr ServiceMessages::remoteSocket(int value)
{
    Ptr object = keyed("remote_socket");
    object->set("value", value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::remoteMidi(int value)
{
    Ptr object = keyed("remote_midi");
    object->set("value", value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::boolValue(const std::string& key, int srpid, bool value)
{
    Ptr object = keyed(key, srpid);
    object->set("value", value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::floatValue(const std::string& key, int srpid, float value)
{
    Ptr object = keyed(key, srpid);
    object->set("value", value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::displayValue(const std::string& key, int srpid, float value,
                                                   const std::string& displayValue)
{
    Ptr object = floatValue(key, srpid, value);
    object->set("displayValue", displayValue);
    return object;
}

ServiceMessages::Ptr ServiceMessages::stringValue(const std::string& key, int srpid, const std::string& value)
{
    Ptr object = keyed(key, srpid);
    object->set("value", value);
    return object;
}

ServiceMessages::Ptr ServiceMessages::audioStatus(int srpid, int samplingRate, bool master, bool syncError)
{
    Ptr object = keyed("audioStatus", srpid);
    object->set("samplingRate", samplingRate);
    object->set("master", master);
    object->set("syncError", syncError);
    return object;
}

ServiceMessages::Ptr ServiceMessages::table(const std::string& key, int srpid,
                                            const std::map<int, std::string>& entries)
{
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [number, name] : entries)
        values->add(entry(number, name));
    Ptr object = keyed(key, srpid);
    object->set("values", values);
    return object;
}

ServiceMessages::Ptr ServiceMessages::speakerSets(int srpid, const std::vector<std::pair<int, std::string>>& entries)
{
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [position, name] : entries)
        values->add(entry(position, name));
    Ptr object = keyed("speakersSets", srpid);
    object->set("values", values);
    return object;
}

ServiceMessages::Ptr ServiceMessages::current(const std::string& key, int srpid, int id, const std::string& name)
{
    Ptr object = keyed(key, srpid);
    object->set("id", id);
    object->set("name", name);
    return object;
}

ServiceMessages::Ptr ServiceMessages::currentPreset(int srpid, int id, const std::string& name, bool loading)
{
    Ptr object = current("currentPreset", srpid, id, name);
    object->set("loading", loading);
    return object;
}

ServiceMessages::Ptr ServiceMessages::listeningFormats(
    int srpid, const std::vector<std::pair<std::uint32_t, std::string>>& formats)
{
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& [id, name] : formats) {
        Poco::JSON::Object::Ptr item = new Poco::JSON::Object;
        item->set("id", static_cast<Poco::UInt64>(id));
        item->set("name", name);
        values->add(item);
    }
    Ptr object = keyed("listeningFormats", srpid);
    object->set("values", values);
    return object;
}

ServiceMessages::Ptr ServiceMessages::listeningFormat(int srpid, std::uint32_t symbolId)
{
    Ptr object = keyed("listeningFormat", srpid);
    object->set("value", static_cast<Poco::UInt64>(symbolId));
    return object;
}

ServiceMessages::Ptr ServiceMessages::initialization(int srpid, int status, const std::string& socketUUID,
                                                     const std::string& ip, const std::string& version,
                                                     int classId, bool advancedMonitoringEnabled,
                                                     const std::string& systemRelease,
                                                     const std::string& systemType)
{
    Ptr object = keyed("initialization", srpid);
    object->set("status", status);
    object->set("socketUUID", socketUUID);
    object->set("ip", ip);
    object->set("version", version);
    object->set("classId", classId);
    object->set("advancedMonitoringEnabled", advancedMonitoringEnabled);
    object->set("systemRelease", systemRelease);
    object->set("systemType", systemType);
    return object;
}

ServiceMessages::Ptr ServiceMessages::cacheSize(std::uint64_t bytes, const std::string& displayValue)
{
    Ptr object = keyed("cacheSize");
    object->set("value", static_cast<Poco::UInt64>(bytes));
    object->set("displayValue", displayValue);
    return object;
}

ServiceMessages::Ptr ServiceMessages::backup(int state, float progress, const std::string& message)
{
    Ptr object = keyed("backup");
    object->set("state", state);
    object->set("progress", progress);
    object->set("message", message);
    return object;
}

ServiceMessages::Ptr ServiceMessages::updateProgress(const std::string& key, int srpid, int status,
                                                     std::int64_t errorNumber, const std::string& url,
                                                     bool isInProgress, double progress)
{
    Ptr object = keyed(key, srpid);
    object->set("status", status);
    object->set("errno", static_cast<Poco::Int64>(errorNumber));
    object->set("url", url);
    object->set("isInProgress", isInProgress);
    object->set("progress", progress);
    return object;
}

} // namespace Sorvane::Service
