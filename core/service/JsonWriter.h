#pragma once

#include <Poco/Dynamic/Var.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <string>

namespace Sorvane::Service {

// Writes the service's JSON messages: compact, members sorted by name in byte order, floats in their shortest
// form that reads back at their own precision. The user interface decodes these texts with a strict decoder, so
// NaN is written as null and an infinity as the largest finite value of its sign.
// Pure functions; callable from any thread.
class JsonWriter {
public:
    static std::string write(const Poco::Dynamic::Var& value);
    static std::string write(const Poco::JSON::Object& object);
    static std::string write(const Poco::JSON::Array& array);

    static std::string formatFloat(float value);
    static std::string formatDouble(double value);

    // Appends the JSON string literal of text; bytes from 0x80 up pass through unchanged.
    static void appendString(std::string& out, const std::string& text);

private:
    static void append(std::string& out, const Poco::Dynamic::Var& value);
    static void appendObject(std::string& out, const Poco::JSON::Object& object);
    static void appendArray(std::string& out, const Poco::JSON::Array& array);
};

} // namespace Sorvane::Service
