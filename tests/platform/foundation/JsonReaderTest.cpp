#include "foundation/JsonReader.h"

#include <gtest/gtest.h>

using namespace Sorvane::Platform;
using nlohmann::json;

TEST(JsonReader, NumberConversions)
{
    struct Row {
        const char* name;
        const char* text;
        std::optional<std::int64_t> asInt;
        std::optional<std::uint64_t> asUInt;
        std::optional<float> asFloat;
    };
    const Row rows[] = {
        {"negative integer", "-20", -20, std::nullopt, -20.0f},
        {"zero", "0", 0, 0u, 0.0f},
        {"fraction", "0.5", std::nullopt, std::nullopt, 0.5f},
        {"whole float", "3.0", 3, 3u, 3.0f},
        {"largest signed", "9223372036854775807", INT64_MAX, 9223372036854775807u, 9.223372e18f},
        {"largest unsigned", "18446744073709551615", std::nullopt, UINT64_MAX, 1.8446744e19f},
        {"beyond float", "1e300", std::nullopt, std::nullopt, std::nullopt},
        {"string", "\"3\"", std::nullopt, std::nullopt, std::nullopt},
        {"bool", "true", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        auto value = Json::parse(row.text);
        ASSERT_TRUE(value) << row.name;
        EXPECT_EQ(Json::toInt64(*value), row.asInt) << row.name << ": " << row.text;
        EXPECT_EQ(Json::toUInt64(*value), row.asUInt) << row.name << ": " << row.text;
        EXPECT_EQ(Json::toFloat(*value), row.asFloat) << row.name << ": " << row.text;
    }
}

TEST(JsonReader, InvalidUtf8IsRepairedNotRefused)
{
    auto value = Json::parse("{\"name\":\"Studio \xff\xfe A\"}");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["name"].get<std::string>(), "Studio \xEF\xBF\xBD\xEF\xBF\xBD A");
    EXPECT_FALSE(Json::parse("{\"name\":"));
    EXPECT_FALSE(Json::parse(""));
}

TEST(JsonReader, RequiredOptionalAndLenientFields)
{
    auto value = *Json::parse(R"({"s":"x","i":5,"n":null,"b":true,"o":{},"a":[]})");

    JsonObjectReader good(value);
    EXPECT_EQ(good.requiredString("s"), "x");
    EXPECT_EQ(good.requiredInt("i"), 5);
    EXPECT_TRUE(good.requiredBool("b"));
    EXPECT_NE(good.requiredObject("o"), nullptr);
    EXPECT_NE(good.requiredArray("a"), nullptr);
    EXPECT_EQ(good.optionalString("n"), std::nullopt);
    EXPECT_EQ(good.optionalString("missing"), std::nullopt);
    EXPECT_TRUE(good.ok());

    struct Row {
        const char* name;
        std::function<void(JsonObjectReader&)> read;
    };
    const Row failing[] = {
        {"missing required", [](JsonObjectReader& r) { r.requiredString("missing"); }},
        {"null required", [](JsonObjectReader& r) { r.requiredInt("n"); }},
        {"string as int", [](JsonObjectReader& r) { r.requiredInt("s"); }},
        {"int as bool", [](JsonObjectReader& r) { r.requiredBool("i"); }},
        {"int as string", [](JsonObjectReader& r) { r.requiredString("i"); }},
        {"optional of wrong type", [](JsonObjectReader& r) { r.optionalString("i"); }},
        {"array as object", [](JsonObjectReader& r) { r.requiredObject("a"); }},
    };
    for (const auto& row : failing) {
        JsonObjectReader reader(value);
        row.read(reader);
        EXPECT_FALSE(reader.ok()) << row.name;
    }

    JsonObjectReader lenient(value);
    EXPECT_EQ(lenient.lenientString("i"), std::nullopt);
    EXPECT_EQ(lenient.lenientInt("s"), std::nullopt);
    EXPECT_EQ(lenient.lenientInt("i"), 5);
    EXPECT_TRUE(lenient.ok());

    EXPECT_FALSE(JsonObjectReader(json::array()).ok());
}
