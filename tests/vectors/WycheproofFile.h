#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "vectors/HexBytes.h"

namespace TestVectors {

// One file of the published Wycheproof vectors, read from the folder that CMake passes in as SORVANE_VECTORS_DIR.
// The files stay there: the tests read them in place and skip when the folder is absent.
class WycheproofFile {
public:
    explicit WycheproofFile(const std::string& name)
        : m_path(std::string(SORVANE_VECTORS_DIR) + "/wycheproof/" + name)
    {
        std::ifstream in(m_path, std::ios::binary);
        if (!in) {
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        m_document.Parse(text.str().c_str());
        m_loaded = !m_document.HasParseError() && m_document.IsObject() && m_document.HasMember("testGroups");
    }

    bool loaded() const { return m_loaded; }
    const std::string& path() const { return m_path; }
    std::string skipMessage() const { return "published vectors not found at " + m_path + "; skipping"; }

    // Every case with its group, in file order.
    template <typename Visit>
    void forEachCase(Visit visit) const
    {
        for (const auto& group : m_document["testGroups"].GetArray()) {
            for (const auto& test : group["tests"].GetArray()) {
                visit(group, test);
            }
        }
    }

    static std::vector<std::uint8_t> hex(const rapidjson::Value& object, const char* member)
    {
        return fromHex(std::string_view(object[member].GetString(), object[member].GetStringLength()));
    }
    static std::string text(const rapidjson::Value& object, const char* member)
    {
        return std::string(object[member].GetString(), object[member].GetStringLength());
    }
    static bool hasFlag(const rapidjson::Value& test, const char* flag)
    {
        if (!test.HasMember("flags")) {
            return false;
        }
        for (const auto& f : test["flags"].GetArray()) {
            if (std::string_view(f.GetString()) == flag) {
                return true;
            }
        }
        return false;
    }
    // "valid", "invalid" or "acceptable".
    static std::string result(const rapidjson::Value& test) { return text(test, "result"); }
    static std::string label(const rapidjson::Value& test)
    {
        return "tcId " + std::to_string(test["tcId"].GetInt()) + " (" + text(test, "comment") + ")";
    }

private:
    std::string m_path;
    rapidjson::Document m_document;
    bool m_loaded = false;
};

} // namespace TestVectors
