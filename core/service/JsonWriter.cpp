/*
 * Turns Poco JSON values into text by recursion. append looks at the type a Var holds and passes
 * objects and arrays to their own writers, which call it again for what they contain. The write
 * overloads start an empty string that all of these extend from left to right. Numbers go through
 * std::to_chars, which ignores the locale, so the decimal sign is a point on every system.
 */
#include "service/JsonWriter.h"


#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <typeinfo>
#include <vector>

namespace Sorvane::Service {

namespace {

// Fixed notation inside [1e-6, 1e6), exponent form outside, as the user interface's records expect.
template <typename T>
std::string formatReal(T value)
{
    if (std::isnan(value))
        return "null";
    // Clamped before the notation is chosen, with the limits of T itself: a float infinity becomes
    // 3.4028235e+38.
    if (std::isinf(value))
        value = value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
    char buffer[64];
    const T magnitude = std::fabs(value);
    // Zero is tested apart because it lies below 1e-6 and would otherwise come out as 0e+00. So
    // 0.5 stays 0.5, while 1234567 becomes 1.234567e+06.
    const bool fixed = magnitude == 0 || (magnitude >= static_cast<T>(1e-6) && magnitude < static_cast<T>(1e6));
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // T. Keeping T matters: 0.1f gives 0.1, but widened to double it would give
    // 0.10000000149011612.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                fixed ? std::chars_format::fixed : std::chars_format::scientific);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

// The longest 64-bit value takes 20 characters, so the buffer cannot run short and the error code
// needs no test.
template <typename T>
void appendInteger(std::string& out, T value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

std::string JsonWriter::formatFloat(float value)
{
    return formatReal(value);
}

std::string JsonWriter::formatDouble(double value)
{
    return formatReal(value);
}

void JsonWriter::appendString(std::string& out, const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Unsigned matters: where char is signed, bytes from 0x80 up would be negative, pass the test
    // for control characters and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

void JsonWriter::appendObject(std::string& out, const Poco::JSON::Object& object)
{
    // Sorting here rather than trusting the container keeps the order right for objects built with
    // preserved insertion order (the parser's option).
    std::map<std::string, const Poco::Dynamic::Var*> sorted;
    // The map holds pointers to the values instead of copies, which is sound because the object is
    // not changed while it is written.
    for (auto it = object.begin(); it != object.end(); ++it)
        sorted.emplace(it->first, &it->second);
    out.push_back('{');
    bool first = true;
    for (const auto& [name, value] : sorted) {
        if (!first)
            out.push_back(',');
        first = false;
        appendString(out, name);
        out.push_back(':');
        append(out, *value);
    }
    out.push_back('}');
}

void JsonWriter::appendArray(std::string& out, const Poco::JSON::Array& array)
{
    out.push_back('[');
    bool first = true;
    for (auto it = array.begin(); it != array.end(); ++it) {
        if (!first)
            out.push_back(',');
        first = false;
        append(out, *it);
    }
    out.push_back(']');
}

void JsonWriter::append(std::string& out, const Poco::Dynamic::Var& value)
{
    // An empty Var has nothing to extract, so it is settled before the type tests.
    if (value.isEmpty()) {
        out += "null";
        return;
    }
    const std::type_info& type = value.type();
    if (type == typeid(Poco::JSON::Object::Ptr)) {
        const auto& ptr = value.extract<Poco::JSON::Object::Ptr>();
        if (ptr.isNull())
            out += "null";
        else
            appendObject(out, *ptr);
    } else if (type == typeid(Poco::JSON::Object)) {
        appendObject(out, value.extract<Poco::JSON::Object>());
    } else if (type == typeid(Poco::JSON::Array::Ptr)) {
        const auto& ptr = value.extract<Poco::JSON::Array::Ptr>();
        if (ptr.isNull())
            out += "null";
        else
            appendArray(out, *ptr);
    } else if (type == typeid(Poco::JSON::Array)) {
        appendArray(out, value.extract<Poco::JSON::Array>());
    } else if (type == typeid(bool)) {
        // bool counts as an integer type in C++, so it has its own branch ahead of the integer one
        // and is written as a word, not as 1 or 0.
        out += value.extract<bool>() ? "true" : "false";
    } else if (type == typeid(float)) {
        out += formatFloat(value.extract<float>());
    } else if (type == typeid(double)) {
        out += formatDouble(value.extract<double>());
    } else if (type == typeid(std::string)) {
        appendString(out, value.extract<std::string>());
    } else if (value.isInteger()) {
        // Signedness picks the 64-bit type, since an unsigned value above 9223372036854775807 does
        // not fit the signed one.
        if (value.isSigned())
            appendInteger(out, value.convert<Poco::Int64>());
        else
            appendInteger(out, value.convert<Poco::UInt64>());
    } else if (value.isString()) {
        appendString(out, value.convert<std::string>());
    } else if (value.isArray() && type == typeid(std::vector<Poco::Dynamic::Var>)) {
        const auto& items = value.extract<std::vector<Poco::Dynamic::Var>>();
        out.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i)
                out.push_back(',');
            append(out, items[i]);
        }
        out.push_back(']');
    } else {
        // Anything else the parser may hold is written as its text.
        appendString(out, value.convert<std::string>());
    }
}

std::string JsonWriter::write(const Poco::Dynamic::Var& value)
{
    std::string out;
    append(out, value);
    return out;
}

std::string JsonWriter::write(const Poco::JSON::Object& object)
{
    std::string out;
    appendObject(out, object);
    return out;
}

std::string JsonWriter::write(const Poco::JSON::Array& array)
{
    std::string out;
    appendArray(out, array);
    return out;
}

} // namespace Sorvane::Service
