/*
 * Decodes list entries of an id and a name, and supplies the "?" entries used while no selection
 * is known. The signed and unsigned kinds share one reading routine that picks the integer read
 * from the type of the id.
 */
#include "model/KeyValueObject.h"

#include "service/sorvane_messages.h"

#include "foundation/JsonReader.h"

#include <limits>
#include <type_traits>

namespace Sorvane::App {

namespace Member = Messages::Member;

namespace {

// Both kinds of entry: "id" (signed or not, as the entry's id) and "name" are required.
template <class Entry>
std::optional<Entry> readEntry(const nlohmann::json& object)
{
    Platform::JsonObjectReader reader(object);
    Entry entry;
    if constexpr (std::is_signed_v<decltype(entry.id)>)
        entry.id = reader.requiredInt(Member::id);
    else
        entry.id = reader.requiredUInt(Member::id);
    entry.name = reader.requiredString(Member::name);
    if (!reader.ok())
        return std::nullopt;
    return entry;
}

} // namespace

const KeyValueObject& KeyValueObject::unknownEntry()
{
    // Created on first use and kept until exit, so the reference stays valid. Equality compares id
    // and name, so both must match to count as unknown.
    static const KeyValueObject entry{std::numeric_limits<std::int64_t>::max(), "?"};
    return entry;
}

std::optional<KeyValueObject> KeyValueObject::fromJson(const nlohmann::json& object)
{
    return readEntry<KeyValueObject>(object);
}

const UnsignedKeyValueObject& UnsignedKeyValueObject::unknownFormat()
{
    // Its id equals the initial value of Machine::currentListeningFormatId; change the two
    // together.
    static const UnsignedKeyValueObject entry{std::numeric_limits<std::uint64_t>::max(), "?"};
    return entry;
}

std::optional<UnsignedKeyValueObject> UnsignedKeyValueObject::fromJson(const nlohmann::json& object)
{
    return readEntry<UnsignedKeyValueObject>(object);
}

} // namespace Sorvane::App
