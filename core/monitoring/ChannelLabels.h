#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Sorvane::Communication::Network {

// Speaker-group codes; a row's group is a sum of them (3 wide, 5 front height, 6 rear height, 19 enabled).
inline constexpr std::int32_t kChannelGroupFront = 1;
inline constexpr std::int32_t kChannelGroupSurround = 2;
inline constexpr std::int32_t kChannelGroupHeight = 4;
inline constexpr std::int32_t kChannelGroupSub = 8;
inline constexpr std::int32_t kChannelGroupSpecial = 16;

// One loudspeaker channel. Bit `index` of every 64-bit channel mask of the core stands for this row.
struct ChannelLabel {
    std::int32_t index;
    std::uint64_t mask;
    const char* abbreviation; // shown to users and on control surfaces
    const char* name;
    std::int32_t group;
    const char* key; // the unit's tree key; capitals in five rows ("LFE" against "Lfe")
};

inline constexpr std::size_t kChannelCount = 52;

// The one table of the core: constant, readable from any thread without a lock.
const std::array<ChannelLabel, kChannelCount>& channelLabels() noexcept;

// Lookups by channel index; an index without a row (negative, 52 or more) gives 0 or the empty text.
std::int32_t channelGroup(std::int32_t index) noexcept;
const char* channelAbbreviation(std::int32_t index) noexcept;
const char* channelKey(std::int32_t index) noexcept;
// The object-tree symbol of the row's key, the child of a "channels" node that belongs to the channel.
std::uint32_t channelSymbol(std::int32_t index) noexcept;

} // namespace Sorvane::Communication::Network
