#include "service/SymbolTable.h"

#include <map>
#include <mutex>
#include <string>

namespace Sorvane::Service {

// Interim until the object-tree library's table is available: same first-use numbering.
std::uint32_t internSymbol(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> table{{"none", 3084207496u}};
    if (name == nullptr || *name == '\0')
        return 0;
    std::lock_guard lock(mutex);
    auto [it, added] = table.emplace(name, 0);
    if (added)
        it->second = static_cast<std::uint32_t>(table.size() - 1);
    return it->second;
}

} // namespace Sorvane::Service
