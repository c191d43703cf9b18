#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "vectors/HexBytes.h"
#include "vectors/VectorFile.h"

namespace TestVectors {

// One file of the published Wycheproof vectors, read from the folder that CMake passes in as SORVANE_VECTORS_DIR.
// The files stay there: the tests read them in place and skip only when the folder is absent. A file missing from a
// present folder, unreadable or damaged is a failure, so a broken copy never passes as "no vectors".
class WycheproofFile {
public:
    explicit WycheproofFile(const std::string& name,
                            const std::string& folder = std::string(SORVANE_VECTORS_DIR) + "/wycheproof")
        : m_folder(folder)
        , m_path(m_folder + "/" + name)
    {
        std::ifstream in = openVectorFile(m_folder, m_path, m_absent, m_failure);
        if (m_absent || !m_failure.empty())
            return;
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        m_document.Parse(body.c_str(), body.size());
        if (m_document.HasParseError()) {
            m_failure = m_path + " is not valid JSON: " + rapidjson::GetParseError_En(m_document.GetParseError())
                        + " at offset " + std::to_string(m_document.GetErrorOffset());
        } else if (!m_document.IsObject() || !m_document.HasMember("testGroups")
                   || !m_document["testGroups"].IsArray()) {
            m_failure = m_path + " has no array of testGroups";
        } else if (!groupsWellFormed()) {
            m_failure = m_path + " has a test group without an array of tests of objects";
        }
    }

    // True only when the vectors folder itself is absent: the one case a test may skip.
    bool absent() const { return m_absent; }
    bool loaded() const { return !m_absent && m_failure.empty(); }
    // Why a present file could not be used; empty when loaded.
    const std::string& failure() const { return m_failure; }
    const std::string& path() const { return m_path; }
    std::string skipMessage() const { return "published vectors folder not found at " + m_folder + "; skipping"; }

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
    bool groupsWellFormed() const
    {
        for (const auto& group : m_document["testGroups"].GetArray()) {
            if (!group.IsObject() || !group.HasMember("tests") || !group["tests"].IsArray()) {
                return false;
            }
            for (const auto& test : group["tests"].GetArray()) {
                if (!test.IsObject()) {
                    return false;
                }
            }
        }
        return true;
    }

    std::string m_folder;
    std::string m_path;
    rapidjson::Document m_document;
    bool m_absent = false;
    std::string m_failure;
};

} // namespace TestVectors
