#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Sorvane::Platform {

// Typed reading of decoded JSON, with the decoding rules of the user interface's message records:
// integers must be whole numbers that fit; unsigned integers must not be negative; floats accept any finite
// number in range, integers included; booleans and strings only their own JSON type. Pure functions.
namespace Json {

// Invalid UTF-8 sequences become U+FFFD, so that a message with one bad byte is read rather than dropped.
std::string repairUtf8(std::string_view text);

// Parses the repaired text; absent on a syntax error. Never throws.
std::optional<nlohmann::json> parse(std::string_view text);

std::optional<std::int64_t> toInt64(const nlohmann::json& value);
std::optional<std::uint64_t> toUInt64(const nlohmann::json& value);
std::optional<float> toFloat(const nlohmann::json& value);
std::optional<double> toDouble(const nlohmann::json& value);
std::optional<bool> toBool(const nlohmann::json& value);
std::optional<std::string> toString(const nlohmann::json& value);

} // namespace Json

// Reads the fields of one JSON object in order. A required field that is missing, null or of the wrong type
// marks the reader failed (the record is then refused as a whole); an optional one is absent when missing or
// null and fails on a wrong type; a lenient one is absent when missing, null or of the wrong type.
class JsonObjectReader {
public:
    explicit JsonObjectReader(const nlohmann::json& object) noexcept;

    bool ok() const noexcept { return ok_; }
    void fail() noexcept { ok_ = false; }

    std::string requiredString(const char* key);
    std::int64_t requiredInt(const char* key);
    std::uint64_t requiredUInt(const char* key);
    float requiredFloat(const char* key);
    double requiredDouble(const char* key);
    bool requiredBool(const char* key);
    // Null when missing or not of that kind (and the reader fails).
    const nlohmann::json* requiredObject(const char* key);
    const nlohmann::json* requiredArray(const char* key);

    std::optional<std::string> optionalString(const char* key);

    std::optional<std::string> lenientString(const char* key) const;
    std::optional<std::int64_t> lenientInt(const char* key) const;

private:
    const nlohmann::json* field(const char* key) const noexcept;
    template <class T, class Convert>
    T required(const char* key, Convert convert);

    const nlohmann::json& object_;
    bool ok_;
};

} // namespace Sorvane::Platform
