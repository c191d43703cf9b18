#include "model/KeyValueObject.h"

#include "foundation/JsonReader.h"

#include <limits>

namespace Sorvane::App {

const KeyValueObject& KeyValueObject::unknownEntry()
{
    static const KeyValueObject entry{std::numeric_limits<std::int64_t>::max(), "?"};
    return entry;
}

std::optional<KeyValueObject> KeyValueObject::fromJson(const nlohmann::json& object)
{
    Platform::JsonObjectReader reader(object);
    KeyValueObject entry;
    entry.id = reader.requiredInt("id");
    entry.name = reader.requiredString("name");
    if (!reader.ok())
        return std::nullopt;
    return entry;
}

const UnsignedKeyValueObject& UnsignedKeyValueObject::unknownFormat()
{
    static const UnsignedKeyValueObject entry{std::numeric_limits<std::uint64_t>::max(), "?"};
    return entry;
}

std::optional<UnsignedKeyValueObject> UnsignedKeyValueObject::fromJson(const nlohmann::json& object)
{
    Platform::JsonObjectReader reader(object);
    UnsignedKeyValueObject entry;
    entry.id = reader.requiredUInt("id");
    entry.name = reader.requiredString("name");
    if (!reader.ok())
        return std::nullopt;
    return entry;
}

} // namespace Sorvane::App
