/*
 * Builds the display texts of one discovered unit from its stored fields and TXT properties, and
 * holds two static helpers that need no instance. The texts are computed on each call, so they
 * follow later changes to the properties. setCustomName talks to the unit over HTTP and leaves
 * existing Machine objects unchanged.
 */
#include "unit/Machine.h"

#include "base/HttpPost.h"
#include "unit/MachineModel.h"
#include "base/Logger.h"

#include <Poco/Exception.h>
#include <Poco/Timespan.h>

#include <charconv>
#include <cstdint>
#include <exception>

namespace Sorvane::Communication::Network {

namespace {

// The unit answers on its own network; a silent host must not hold the caller for the system's TCP time-out.
const Poco::Timespan kCustomNameTimeout(5, 0);

} // namespace

Machine::Machine(int srpid, std::string serviceName, std::string hostName, int connectionModes,
                 Poco::Net::NameValueCollection properties)
    : _hostName(std::move(hostName)),
      _srpid(srpid),
      _connectionModes(connectionModes),
      _serviceName(std::move(serviceName)),
      _properties(std::move(properties))
{
}

// value is written only on success, so a caller's default survives a missing or bad entry. "-5" is
// accepted, whereas "12a" fails because parsing stops before the end.
bool Machine::txtInteger(const Poco::Net::NameValueCollection& txt, const char* key, int& value)
{
    if (!txt.has(key))
        return false;
    const std::string& text = txt.get(key);
    const char* end = text.data() + text.size();
    std::int32_t number = 0;
    auto [last, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || last != end)
        return false;
    value = number;
    return true;
}

void Machine::setAddress(const Poco::Net::IPAddress& address)
{
    // Address and flag are set together; addressText relies on the flag to tell whether an address
    // is known.
    _address = address;
    _hasAddress = true;
}

std::string Machine::addressText() const
{
    return _hasAddress ? _address.toString() : std::string();
}

std::string Machine::property(const char* key) const
{
    // An absent key and an empty value look the same here, so callers that must tell them apart
    // ask has() first.
    return _properties.get(key, std::string());
}

std::string Machine::modelName() const
{
    return modelDisplayName(_srpid);
}

std::string Machine::customName() const
{
    // A custom_name that is present but empty still wins over the service name.
    return _properties.has("custom_name") ? property("custom_name") : _serviceName;
}

std::string Machine::version() const
{
    return property("version");
}

std::string Machine::systemRelease() const
{
    return property("system_release");
}

std::string Machine::systemType() const
{
    return property("system_type");
}

std::string Machine::description() const
{
    std::string text = customName() + " (" + std::to_string(_srpid) + ") ";
    if (_properties.has("version"))
        text += "\nVersion " + property("version");
    // The class is the part of srpid above its low 20 bits: 11534337 is 11 * 1048576 + 1, so its
    // class is 11 and the gateway line is left out.
    const int model = classId();
    if (model != 11 && model != 22)
        text += "\nLimited Gateway";
    text += "\nIP: " + addressText();
    return text;
}

bool Machine::setCustomName(const std::string& host, const std::string& name, unsigned short port)
{
    // No Poco or standard exception leaves this function; each is logged and becomes false.
    // Poco::Exception is caught first because it derives from std::exception and its displayText
    // carries more detail.
    try {
        const HttpPostAnswer answer = httpPost(host, port, "/custom_name", "text/plain", name, kCustomNameTimeout);
        if (answer.status < 200 || answer.status > 299) {
            logLine(LogWarning, "[network/machine] Set custom name refused by %s: HTTP %d %s", host.c_str(),
                    answer.status, answer.reason.c_str());
            return false;
        }
        return true;
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/machine] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/machine] %s", e.what());
    }
    return false;
}

} // namespace Sorvane::Communication::Network
