#pragma once

#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NameValueCollection.h>

#include <cstdint>
#include <string>
#include <utility>

namespace Sorvane::Communication::Network {

// The core's record of one discovered unit. A plain value: discovery fills it under its own lock and hands out
// copies, so a copy may be read on any thread.
class Machine {
public:
    // Connection-mode bits.
    static constexpr int kTelnet = 1;
    static constexpr int kPersistance = 2;

    Machine() = default;
    Machine(int srpid, std::string serviceName, std::string hostName, int connectionModes,
            Poco::Net::NameValueCollection properties);

    const std::string& hostName() const noexcept { return _hostName; }
    void setHostName(std::string hostName) { _hostName = std::move(hostName); }

    // Unset (and false from hasAddress) until the host is resolved.
    const Poco::Net::IPAddress& address() const noexcept { return _address; }
    bool hasAddress() const noexcept { return _hasAddress; }
    void setAddress(const Poco::Net::IPAddress& address);
    // The address as text, empty while unset.
    std::string addressText() const;

    int srpid() const noexcept { return _srpid; }
    void setSrpid(int srpid) noexcept { _srpid = srpid; }
    // srpid >> 20 (sign kept).
    int classId() const noexcept { return _srpid >> 20; }
    int serial() const noexcept { return _srpid & 0xFFFFF; }

    int connectionModes() const noexcept { return _connectionModes; }
    void setConnectionModes(int modes) noexcept { _connectionModes = modes; }
    // Modes learned later are added to the known ones.
    void addConnectionModes(int modes) noexcept { _connectionModes |= modes; }

    // The DNS-SD instance name.
    const std::string& serviceName() const noexcept { return _serviceName; }
    void setServiceName(std::string name) { _serviceName = std::move(name); }

    // TXT properties of the resolved service.
    const Poco::Net::NameValueCollection& properties() const noexcept { return _properties; }
    Poco::Net::NameValueCollection& properties() noexcept { return _properties; }
    void setProperties(const Poco::Net::NameValueCollection& properties) { _properties = properties; }

    // Display name of the model (see modelDisplayName).
    std::string modelName() const;
    // TXT "custom_name", else the service name.
    std::string customName() const;
    // TXT "version", "system_release", "system_type"; empty when absent.
    std::string version() const;
    std::string systemRelease() const;
    std::string systemType() const;

    // "<custom name> (<srpid>) ", then "\nVersion <v>" when known, "\nLimited Gateway" unless the model is a
    // gateway-class unit (11 or 22), then "\nIP: <address>".
    std::string description() const;

    // POSTs the name as body to "/custom_name" on the unit. True only for an HTTP 2xx answer; every failure is
    // logged. Blocks for at most the time-out: call it off the user-interface thread.
    static bool setCustomName(const std::string& host, const std::string& name, unsigned short port = 80);

    // The TXT value of key when it is a plain decimal int filling the whole value (no sign "+", spaces or
    // separators); false otherwise. Discovery and the unit list both read TXT numbers this one way.
    static bool txtInteger(const Poco::Net::NameValueCollection& txt, const char* key, int& value);

private:
    std::string property(const char* key) const;

    std::string _hostName;
    Poco::Net::IPAddress _address;
    bool _hasAddress = false;
    int _srpid = 0;
    int _connectionModes = 0;
    std::string _serviceName;
    Poco::Net::NameValueCollection _properties;
};

} // namespace Sorvane::Communication::Network
