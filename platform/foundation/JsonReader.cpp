/*
 * Turns text into JSON values and reads typed fields out of them. Text is repaired and parsed
 * without exceptions, and each converter either accepts a value or returns nothing.
 * JsonObjectReader adds a failure flag that stays set: after one failed required or optional read,
 * later reads of those kinds return empty results, so a caller can read a whole record and check
 * ok() once at the end. The reader keeps a reference, so the object must outlive it.
 */
#include "foundation/JsonReader.h"

#include <glib.h>

#include <cmath>
#include <limits>

namespace Sorvane::Platform {

namespace Json {

std::string repairUtf8(std::string_view text)
{
    // Valid text is copied unchanged. With an explicit length, GLib counts a NUL byte as invalid
    // too.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string repaired(valid);
    g_free(valid);
    return repaired;
}

std::optional<nlohmann::json> parse(std::string_view text)
{
    std::string repaired = repairUtf8(text);
    // The false turns exceptions off; a syntax error then yields a discarded value, tested next.
    auto parsed = nlohmann::json::parse(repaired, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

namespace {

// A float-typed JSON number that holds a whole value in [lo, hi).
bool wholeInRange(double value, double lo, double hi)
{
    // 3.0 passes and 3.5 fails, as its floor is 3. The upper bound is exclusive because callers
    // pass a power of two just above the integer maximum, which a double can hold exactly while
    // the maximum itself would round up to it.
    return std::isfinite(value) && std::floor(value) == value && value >= lo && value < hi;
}

} // namespace

std::optional<std::int64_t> toInt64(const nlohmann::json& value)
{
    // is_number_integer() is also true for unsigned values, so these are ruled out here. The
    // parser stores 5 as unsigned and -5 as signed, so 5 takes the next branch.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto raw = value.get<std::uint64_t>();
        // 9223372036854775807 still converts; one more is refused instead of wrapping to a
        // negative number.
        if (raw <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(raw);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        double raw = value.get<double>();
        // -2^63 is accepted and 2^63 refused, since casting a double that does not fit is
        // undefined.
        if (wholeInRange(raw, -9223372036854775808.0, 9223372036854775808.0))
            return static_cast<std::int64_t>(raw);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> toUInt64(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    // Unsigned values have already returned, so this one is signed and may be negative.
    if (value.is_number_integer()) {
        auto raw = value.get<std::int64_t>();
        if (raw >= 0)
            return static_cast<std::uint64_t>(raw);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        double raw = value.get<double>();
        // 1e19 fits here although toInt64() refuses it; -1.0 fails the lower bound.
        if (wholeInRange(raw, 0.0, 18446744073709551616.0))
            return static_cast<std::uint64_t>(raw);
    }
    return std::nullopt;
}

std::optional<double> toDouble(const nlohmann::json& value)
{
    if (!value.is_number())
        return std::nullopt;
    // Integers convert as well, but beyond 2^53 they may be rounded.
    double raw = value.get<double>();
    if (!std::isfinite(raw))
        return std::nullopt;
    return raw;
}

std::optional<float> toFloat(const nlohmann::json& value)
{
    auto raw = toDouble(value);
    // Checked before narrowing: 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38. Fractions such as 0.1 are merely rounded.
    if (!raw || std::fabs(*raw) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*raw);
}

std::optional<bool> toBool(const nlohmann::json& value)
{
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

std::optional<std::string> toString(const nlohmann::json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

} // namespace Json

JsonObjectReader::JsonObjectReader(const nlohmann::json& object) noexcept : object_(object), ok_(object.is_object()) {}

const nlohmann::json* JsonObjectReader::field(const char* key) const noexcept
{
    // The lenient readers come here without testing ok_, so the object may be of another JSON
    // type.
    if (!object_.is_object())
        return nullptr;
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null())
        return nullptr;
    // Points into the caller's object, so it is valid only while that object keeps this element.
    return &*it;
}

// Shared path of the scalar required readers: look up, convert, and set the failure flag if either
// step fails. The result is then T{}, such as 0, false or an empty string, which looks like a real
// value until ok() is checked.
template <class T, class Convert>
T JsonObjectReader::required(const char* key, Convert convert)
{
    if (!ok_)
        return T{};
    const nlohmann::json* value = field(key);
    if (value == nullptr) {
        ok_ = false;
        return T{};
    }
    auto converted = convert(*value);
    if (!converted) {
        ok_ = false;
        return T{};
    }
    return *converted;
}

std::string JsonObjectReader::requiredString(const char* key)
{
    return required<std::string>(key, Json::toString);
}

std::int64_t JsonObjectReader::requiredInt(const char* key)
{
    return required<std::int64_t>(key, Json::toInt64);
}

std::uint64_t JsonObjectReader::requiredUInt(const char* key)
{
    return required<std::uint64_t>(key, Json::toUInt64);
}

float JsonObjectReader::requiredFloat(const char* key)
{
    return required<float>(key, Json::toFloat);
}

double JsonObjectReader::requiredDouble(const char* key)
{
    return required<double>(key, Json::toDouble);
}

bool JsonObjectReader::requiredBool(const char* key)
{
    return required<bool>(key, Json::toBool);
}

const nlohmann::json* JsonObjectReader::requiredObject(const char* key)
{
    // After an earlier failure the lookup is skipped and the result is null. An empty object {} is
    // accepted.
    const nlohmann::json* value = ok_ ? field(key) : nullptr;
    if (value == nullptr || !value->is_object()) {
        ok_ = false;
        return nullptr;
    }
    return value;
}

const nlohmann::json* JsonObjectReader::requiredArray(const char* key)
{
    const nlohmann::json* value = ok_ ? field(key) : nullptr;
    if (value == nullptr || !value->is_array()) {
        ok_ = false;
        return nullptr;
    }
    return value;
}

std::optional<std::string> JsonObjectReader::optionalString(const char* key)
{
    // Unlike a required field, a missing or null one leaves the flag alone; a number under this
    // key sets it.
    if (!ok_)
        return std::nullopt;
    const nlohmann::json* value = field(key);
    if (value == nullptr)
        return std::nullopt;
    auto converted = Json::toString(*value);
    if (!converted)
        ok_ = false;
    return converted;
}

// Neither reads nor changes the failure flag, so it still works after another field has failed.
std::optional<std::string> JsonObjectReader::lenientString(const char* key) const
{
    const nlohmann::json* value = field(key);
    return value != nullptr ? Json::toString(*value) : std::nullopt;
}

std::optional<std::int64_t> JsonObjectReader::lenientInt(const char* key) const
{
    const nlohmann::json* value = field(key);
    return value != nullptr ? Json::toInt64(*value) : std::nullopt;
}

} // namespace Sorvane::Platform
