/*
 * Holds the constant table of 52 loudspeaker channels and answers lookups by channel index. The
 * table is built and checked at compile time, so a row's position, its index and its mask bit
 * agree. The text and group lookups share one bounds-checked find(). channelSymbol() adds a
 * parallel table of object-tree symbols, filled once from the row keys and read at the same
 * positions.
 */
#include "monitoring/ChannelLabels.h"

#include "ogf/ogf_symbol.h"

namespace Sorvane::Communication::Network {

namespace {

constexpr ChannelLabel row(std::int32_t index, const char* abbreviation, const char* name, std::int32_t group,
                           const char* key = nullptr)
{
    // The one is 64 bits wide because a plain int shift is undefined from index 32 on; index 3
    // gives mask 8. Without an explicit key the abbreviation serves as key too, so "L" has key "L"
    // while "Lfe" has "LFE".
    return {index, std::uint64_t{1} << index, abbreviation, name, group, key ? key : abbreviation};
}

// A row's position fixes its mask bit, so moving a row changes the meaning of existing masks; 64
// bits leave room up to index 63.
constexpr std::array<ChannelLabel, kChannelCount> kRows = {{
    row(0, "L", "left", 1),
    row(1, "R", "right", 1),
    row(2, "C", "center", 1),
    row(3, "Lfe", "low frequency effect", 8, "LFE"),
    row(4, "Ls", "left surround", 2),
    row(5, "Rs", "right surround", 2),
    row(6, "Lrs", "left rear surround", 2),
    row(7, "Rrs", "right rear surround", 2),
    row(8, "Cs", "center surround", 2),
    row(9, "Lw", "left wide", 3),
    row(10, "Rw", "right wide", 3),
    row(11, "Lc", "left center", 1),
    row(12, "Rc", "right center", 1),
    row(13, "Lsc", "left screen center", 1),
    row(14, "Rsc", "right screen center", 1),
    row(15, "Ls1", "left surround 1", 2),
    row(16, "Rs1", "right surround 1", 2),
    row(17, "Lrs1", "left rear surround 1", 2),
    row(18, "Rrs1", "right rear surround 1", 2),
    row(19, "Lcs", "left center surround", 2),
    row(20, "Rcs", "right center surround", 2),
    row(21, "Lrs2", "left rear surround 2", 2),
    row(22, "Rrs2", "right rear surround 2", 2),
    row(23, "Ls2", "left surround 2", 2),
    row(24, "Rs2", "right surround 2", 2),
    row(25, "HLc", "left front height", 5),
    row(26, "HRc", "right front height", 5),
    row(27, "HL", "left top front", 5),
    row(28, "HR", "right top front", 5),
    row(29, "HC", "center height", 5),
    row(30, "HLs1", "left top middle", 6),
    row(31, "HRs1", "right top middle", 6),
    row(32, "HLs", "left top rear", 6),
    row(33, "HRs", "right top rear", 6),
    row(34, "HLrs", "left rear height", 6),
    row(35, "HRrs", "right rear height", 6),
    row(36, "HCs", "center surround height", 6),
    row(37, "T", "top", 4),
    row(38, "BL", "bottom left", 1),
    row(39, "BR", "bottom right", 1),
    row(40, "BC", "bottom center", 1),
    row(41, "LFE2", "low frequency effect 2", 8),
    row(42, "Dbox", "DBox motion effect", 16, "DBOX"),
    row(43, "Sync", "sync channel", 16, "SYNC"),
    row(44, "Hi", "hearing impaired", 16, "HI"),
    row(45, "Vi", "visually impaired", 16, "VI"),
    row(46, "Le", "left dolby enabled", 19),
    row(47, "Re", "right dolby enabled", 19),
    row(48, "Lse", "left surround dolby enabled", 19),
    row(49, "Rse", "right surround dolby enabled", 19),
    row(50, "Lrse", "left rear surround dolby enabled", 19),
    row(51, "Rrse", "right rear surround dolby enabled", 19),
}};

// Rows sit at their own index, so a lookup is a bounds check and a direct read.
constexpr bool rowsAtTheirIndex()
{
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].index != static_cast<std::int32_t>(i))
            return false;
    }
    return true;
}
// Stops the build when a row is misplaced or missing: a table one row short ends in a zeroed entry
// whose index 0 differs from its position 51.
static_assert(rowsAtTheirIndex());

const ChannelLabel* find(std::int32_t index) noexcept
{
    // The sign is tested before the cast below, which would turn -1 into a huge position; 51 is
    // the last index that passes.
    if (index < 0 || index >= static_cast<std::int32_t>(kChannelCount))
        return nullptr;
    return &kRows[static_cast<std::size_t>(index)];
}

} // namespace

const std::array<ChannelLabel, kChannelCount>& channelLabels() noexcept
{
    return kRows;
}

std::int32_t channelGroup(std::int32_t index) noexcept
{
    const ChannelLabel* label = find(index);
    // No row has group 0, so 0 can only mean an index without a row; index 25 gives 5, front 1
    // plus height 4.
    return label ? label->group : 0;
}

const char* channelAbbreviation(std::int32_t index) noexcept
{
    const ChannelLabel* label = find(index);
    return label ? label->abbreviation : "";
}

const char* channelKey(std::int32_t index) noexcept
{
    const ChannelLabel* label = find(index);
    // Index 42 gives "DBOX" here but "Dbox" from channelAbbreviation(), so the two cannot stand in
    // for each other.
    return label ? label->key : "";
}

std::uint32_t channelSymbol(std::int32_t index) noexcept
{
    // All 52 keys interned together on first use: the symbol table is bounded and fed by units, so a key first
    // asked for once a unit had filled it would get no id.
    static const std::array<std::uint32_t, kChannelCount> symbols = [] {
        std::array<std::uint32_t, kChannelCount> ids{};
        for (std::size_t i = 0; i < kRows.size(); ++i)
            ids[i] = ogf_str2sym(kRows[i].key);
        return ids;
    }();
    // The index is checked after the table is filled, so even a call with an index without a row
    // interns the keys.
    return find(index) ? symbols[static_cast<std::size_t>(index)] : 0;
}

} // namespace Sorvane::Communication::Network
