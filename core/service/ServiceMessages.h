#pragma once

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Sorvane::Service {

// One discovered unit as the unit list describes it; the service fills it from the discovery's record.
struct UnitListEntry {
    std::string host;
    std::string ip;
    int hwID = 0;
    int connectMode = 0;
    std::string name;
    std::string description;
    std::string modelName;
    int srpid = 0;
    std::string version;
    std::string systemRelease;
    std::string systemType;
};

// Builders of the service's JSON messages from plain values, one per message shape. Pure; any thread.
// Every object carries its "key"; the ones that answer a monitoring notification also carry "srpid".
class ServiceMessages {
public:
    using Ptr = Poco::JSON::Object::Ptr;

    static Poco::JSON::Array::Ptr unitList(const std::vector<UnitListEntry>& units);
    static Ptr dnssdError(int code);
    static Ptr socket(int status, const std::string& error, const std::string& ip, const std::string& socketUUID,
                      int connectMode);
    static Ptr euCon(int value, const std::string& version);
    static Ptr remoteSocket(int value);
    static Ptr remoteMidi(int value);

    static Ptr boolValue(const std::string& key, int srpid, bool value);
    static Ptr floatValue(const std::string& key, int srpid, float value);
    static Ptr displayValue(const std::string& key, int srpid, float value, const std::string& displayValue);
    static Ptr stringValue(const std::string& key, int srpid, const std::string& value);

    static Ptr audioStatus(int srpid, int samplingRate, bool master, bool syncError);
    // "profiles" and "presets": entries in ascending number order.
    static Ptr table(const std::string& key, int srpid, const std::map<int, std::string>& entries);
    // "speakersSets" from (list position, name) records, in list order.
    static Ptr speakerSets(int srpid, const std::vector<std::pair<int, std::string>>& entries);
    static Ptr current(const std::string& key, int srpid, int id, const std::string& name);
    static Ptr currentPreset(int srpid, int id, const std::string& name, bool loading);
    static Ptr listeningFormats(int srpid, const std::vector<std::pair<std::uint32_t, std::string>>& formats);
    static Ptr listeningFormat(int srpid, std::uint32_t symbolId);
    static Ptr initialization(int srpid, int status, const std::string& socketUUID, const std::string& ip,
                              const std::string& version, int classId, bool advancedMonitoringEnabled,
                              const std::string& systemRelease, const std::string& systemType);
    static Ptr cacheSize(std::uint64_t bytes, const std::string& displayValue);
    static Ptr backup(int state, float progress, const std::string& message, int srpid);
    // "download", "upload" and "verifyInstall".
    static Ptr updateProgress(const std::string& key, int srpid, int status, std::int64_t errorNumber,
                              const std::string& url, bool isInProgress, double progress);
};

} // namespace Sorvane::Service
