#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vectors/VectorFile.h"

namespace TestVectors {

// One NIST response file (".rsp") of the vectors that Debian's python3-cryptography-vectors installs, read in place
// from SORVANE_NIST_VECTORS_DIR; the tests skip only when that folder is absent, and fail on a missing, unreadable
// or empty file. Records are blocks of "Name = value" lines
// separated by blank lines; a lone "FAIL" marks a case that must be refused; bracketed lines set the parameters of
// the records after them ("[Taglen = 128]" as Taglen, "[P-256,SHA-256]" under the empty name).
class NistRspFile {
public:
    struct Record {
        std::map<std::string, std::string> params;
        std::map<std::string, std::string> fields;
        bool fail = false;
        int line = 0;

        const std::string& param(const std::string& name) const
        {
            static const std::string none;
            auto it = params.find(name);
            return it == params.end() ? none : it->second;
        }
        const std::string& field(const std::string& name) const
        {
            static const std::string none;
            auto it = fields.find(name);
            return it == fields.end() ? none : it->second;
        }
    };

    explicit NistRspFile(const std::string& relativePath, const std::string& folder = SORVANE_NIST_VECTORS_DIR)
        : m_folder(folder)
        , m_path(m_folder + "/" + relativePath)
    {
        std::ifstream in = openVectorFile(m_folder, m_path, m_absent, m_failure);
        if (m_absent || !m_failure.empty())
            return;
        std::map<std::string, std::string> params;
        Record current;
        std::string line;
        int number = 0;
        auto flush = [&] {
            if (!current.fields.empty()) {
                current.params = params;
                m_records.push_back(current);
            }
            current = Record();
        };
        while (std::getline(in, line)) {
            ++number;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            if (line.empty()) {
                flush();
                continue;
            }
            if (line[0] == '#') {
                continue;
            }
            if (line[0] == '[') {
                flush();
                const std::string inner = line.substr(1, line.find(']') - 1);
                const auto eq = inner.find(" = ");
                if (eq == std::string::npos) {
                    params[""] = inner;
                } else {
                    params[inner.substr(0, eq)] = inner.substr(eq + 3);
                }
                continue;
            }
            if (line == "FAIL") {
                current.fail = true;
                continue;
            }
            const auto eq = line.find(" =");
            if (eq != std::string::npos) {
                if (current.fields.empty()) {
                    current.line = number;
                }
                std::string value = line.substr(eq + 2);
                if (!value.empty() && value[0] == ' ') {
                    value.erase(0, 1);
                }
                current.fields[line.substr(0, eq)] = value;
            }
        }
        flush();
        if (in.bad()) {
            m_failure = "cannot read " + m_path;
        } else if (m_records.empty()) {
            m_failure = m_path + " holds no records";
        }
    }

    // True only when the vectors folder itself is absent: the one case a test may skip.
    bool absent() const { return m_absent; }
    bool loaded() const { return !m_absent && m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    const std::vector<Record>& records() const { return m_records; }
    std::string skipMessage() const { return "NIST vectors folder not found at " + m_folder + "; skipping"; }
    std::string label(const Record& record) const { return m_path + ":" + std::to_string(record.line); }

private:
    std::string m_folder;
    std::string m_path;
    std::vector<Record> m_records;
    bool m_absent = false;
    std::string m_failure;
};

} // namespace TestVectors
