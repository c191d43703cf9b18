#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Sorvane::App {

// One entry of a preset, profile or speaker-set list, identified by its id.
struct KeyValueObject {
    std::int64_t id = 0;
    std::string name;

    // The shared "?" entry that stands for no known selection.
    static const KeyValueObject& unknownEntry();

    // Both "id" and "name" are required.
    static std::optional<KeyValueObject> fromJson(const nlohmann::json& object);

    bool operator==(const KeyValueObject&) const = default;
};

// A listening-format entry: the same with an unsigned id.
struct UnsignedKeyValueObject {
    std::uint64_t id = 0;
    std::string name;

    static const UnsignedKeyValueObject& unknownFormat();

    static std::optional<UnsignedKeyValueObject> fromJson(const nlohmann::json& object);

    bool operator==(const UnsignedKeyValueObject&) const = default;
};

} // namespace Sorvane::App
