#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sorvane::Service {

// The fixed listening-format table sent before every listening-format change. Ids are object-tree symbol ids
// of the names, interned in the shared symbol table, so they are stable for a run but differ between runs.
class ListeningFormats {
public:
    using Interner = std::uint32_t (*)(const char* name);

    struct Row {
        const char* symbol;
        const char* label;
    };
    static const std::vector<Row>& rows();

    // (id, label) in table order, each id the interner's symbol of the row's name.
    static std::vector<std::pair<std::uint32_t, std::string>> entries(Interner intern);
};

} // namespace Sorvane::Service
