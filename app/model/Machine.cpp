/*
 * Builds Machine objects from an address or from stored JSON, writes them back, and derives the
 * labels that lists show. Identity is the id made at construction, not the address, so decoding a
 * stored unit yields a new object that is unequal to the one encoded.
 */
#include "model/Machine.h"

#include "service/sorvane_messages.h"

#include "foundation/JsonReader.h"
#include "foundation/Uuid.h"

#include <glib.h>

#include <cctype>
#include <cstdio>
#include <functional>

namespace Sorvane::App {

namespace Member = Messages::Member;

std::optional<Machine::ConnexionMode> Machine::connexionModeFrom(std::int64_t raw) noexcept
{
    if (raw >= 1 && raw <= 3)
        return static_cast<ConnexionMode>(raw);
    return std::nullopt;
}

// The accepted values mirror HlxType, so a new model needs both its enumerator and a wider range
// here. 22 gives ostra; 1 and 23 give nothing.
std::optional<Machine::HlxType> Machine::hlxTypeFrom(std::int64_t raw) noexcept
{
    if (raw == -1 || raw == 0 || (raw >= 2 && raw <= 22))
        return static_cast<HlxType>(raw);
    return std::nullopt;
}

// Members are initialized in the order they are declared, so address may be moved into name only
// because name is declared after host and ip. Declared earlier, it could leave those two empty.
Machine::Machine(std::string address, ConnexionMode mode)
    : id(Platform::makeUuidString()), host(address), ip(address), connectMode(mode), name(std::move(address))
{
}

MachinePtr Machine::make(std::string address, ConnexionMode mode)
{
    return std::make_shared<Machine>(std::move(address), mode);
}

const MachinePtr& Machine::noMachine()
{
    static const MachinePtr placeholder = make("0.0.0.0", ConnexionMode::telnet);
    return placeholder;
}

nlohmann::ordered_json Machine::toJson() const
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object[Member::host] = host;
    object[Member::ip] = ip;
    if (hwID)
        object[Member::hwID] = *hwID;
    // With "both" chosen and WebSocket live, this writes 3, not 2. Without a recorded choice the
    // live mode is stored.
    object[Member::connectMode] = static_cast<int>(chosenConnectMode.value_or(connectMode));
    object[Member::name] = name;
    if (description)
        object[Member::description] = *description;
    if (serial)
        object[Member::serial] = *serial;
    if (image)
        object[Member::image] = *image;
    if (className)
        object[Member::className] = *className;
    if (srpid)
        object[Member::srpid] = *srpid;
    if (version)
        object[Member::version] = *version;
    object[Member::classId] = static_cast<int>(classId);
    if (systemRelease)
        object[Member::systemRelease] = *systemRelease;
    if (systemType)
        object[Member::systemType] = *systemType;
    return object;
}

// dump() throws on text that is not valid UTF-8, so the string members must hold UTF-8.
std::string Machine::encode() const
{
    return toJson().dump();
}

MachinePtr Machine::fromJson(const nlohmann::json& object)
{
    Platform::JsonObjectReader reader(object);
    std::string host = reader.requiredString(Member::host);
    std::string ip = reader.requiredString(Member::ip);
    std::optional<std::int64_t> hwID = reader.lenientInt(Member::hwID);
    std::string name = reader.requiredString(Member::name);
    std::optional<std::int64_t> srpid = reader.lenientInt(Member::srpid);
    std::int64_t rawMode = reader.requiredInt(Member::connectMode);
    if (!reader.ok())
        return nullptr;
    auto mode = connexionModeFrom(rawMode);
    if (!mode)
        return nullptr;

    // make() fills host, ip and name from the address; host and name are then replaced by the
    // stored ones. The stored mode goes to connectMode, while chosenConnectMode stays empty.
    auto machine = make(ip, *mode);
    machine->host = std::move(host);
    machine->hwID = hwID;
    machine->name = std::move(name);
    machine->srpid = srpid;
    machine->description = reader.lenientString(Member::description);
    machine->serial = reader.lenientInt(Member::serial);
    machine->className = reader.lenientString(Member::className);
    machine->image = reader.lenientString(Member::image);
    machine->version = reader.lenientString(Member::version);
    if (auto rawClass = reader.lenientInt(Member::classId))
        machine->classId = hlxTypeFrom(*rawClass).value_or(HlxType::unknow);
    machine->systemRelease = reader.lenientString(Member::systemRelease);
    machine->systemType = reader.lenientString(Member::systemType);
    return machine;
}

MachinePtr Machine::decode(std::string_view text)
{
    auto parsed = Platform::Json::parse(text);
    if (!parsed)
        return nullptr;
    return fromJson(*parsed);
}

void Machine::rename(const std::string& newName, ICustomNameStore& store)
{
    // Only ASCII letters are folded: "Studio" to "STUDIO" is ignored, but a change from é to É
    // counts as a new name.
    if (newName.empty() || g_ascii_strcasecmp(newName.c_str(), name.c_str()) == 0)
        return;
    name = newName;
    store.setCustomName(ip.c_str(), newName.c_str());
}

std::string Machine::shortLabel() const
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(serial.value_or(0)));
    return className.value_or("??") + "-" + digits;
}

std::string Machine::listLabel() const
{
    const std::optional<std::string>& release = classId == HlxType::ostra ? systemRelease : version;
    if (!release || release->empty())
        return shortLabel();
    std::string label = shortLabel() + " (" + *release + ") ";
    if (systemType) {
        std::string upper = *systemType;
        // toupper() needs a value in the unsigned char range; a negative char would be undefined
        // behaviour.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The whole text must match, so "dev" gets the mark and "DEV2" does not.
        if (upper == "DEV")
            label += " \U0001F41B";
    }
    return label;
}

std::string Machine::detailsText() const
{
    const std::optional<std::string>& release = classId == HlxType::ostra ? systemRelease : version;
    std::string text = release.value_or("");
    // The space is added only after a release, so a system type alone gives "DEV" without a
    // leading blank.
    if (systemType && !systemType->empty())
        text += (text.empty() ? "" : " ") + *systemType;
    return text;
}

// Do not change ip while the machine is a key in a hashed container: its hash would change and
// lookups would miss it.
std::size_t Machine::hashValue() const noexcept
{
    return std::hash<std::string>{}(ip);
}

} // namespace Sorvane::App
