/*
 * Keeps one constant table of symbols and labels, built on first use. From it come the pairs of id
 * and label: the caller's interner is run on each symbol in table order, and the label is copied
 * beside the result.
 */
#include "service/ListeningFormats.h"

namespace Sorvane::Service {

const std::vector<ListeningFormats::Row>& ListeningFormats::rows()
{
    static const std::vector<Row> table = {
        {"auto", "Auto"},
        {"dolby", "Dolby Surround"},
        {"dts_parma", "Neural:X"},
        {"auro3d", "Auro-3D"},
        {"none", "Native"},
        {"upmix_on_native", "Upmix on Native"},
        {"legacy", "Legacy"},
        {"custom", "Custom"},
    };
    return table;
}

std::vector<std::pair<std::uint32_t, std::string>> ListeningFormats::entries(Interner intern)
{
    std::vector<std::pair<std::uint32_t, std::string>> result;
    result.reserve(rows().size());
    for (const Row& row : rows())
        result.emplace_back(intern(row.symbol), row.label);
    return result;
}

} // namespace Sorvane::Service
