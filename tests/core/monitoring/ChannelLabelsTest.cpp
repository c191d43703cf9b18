/*
 * Compares the channel label table, and the functions that look it up by index, with a second
 * table written out by hand. A channel's index is at once its row, its bit in the 64-bit mask and
 * the argument of the lookups, so the order of kExpected matters as much as its contents. Further
 * tests cover masks from bit 31 up, indices without a row, and the channels that a whole group
 * code selects.
 */
#include "monitoring/ChannelLabels.h"

#include "ogf/ogf_symbol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Sorvane::Communication::Network;

namespace {

struct Row {
    const char* abbreviation;
    // Differs from the abbreviation in five rows, and there by case alone: Lfe, Dbox, Sync, Hi and
    // Vi. The symbol is made from this text, not from the abbreviation.
    const char* key;
    const char* name;
    // Codes can be sums of the single groups 1, 2, 4, 8 and 16: 3 is 1 + 2, 5 is 1 + 4, 6 is 2 + 4
    // and 19 is 1 + 2 + 16.
    std::int32_t group;
};

// The rows as the unit names its channels; position = channel index.
const Row kExpected[] = {
    {"L", "L", "left", 1},
    {"R", "R", "right", 1},
    {"C", "C", "center", 1},
    {"Lfe", "LFE", "low frequency effect", 8},
    {"Ls", "Ls", "left surround", 2},
    {"Rs", "Rs", "right surround", 2},
    {"Lrs", "Lrs", "left rear surround", 2},
    {"Rrs", "Rrs", "right rear surround", 2},
    {"Cs", "Cs", "center surround", 2},
    {"Lw", "Lw", "left wide", 3},
    {"Rw", "Rw", "right wide", 3},
    {"Lc", "Lc", "left center", 1},
    {"Rc", "Rc", "right center", 1},
    {"Lsc", "Lsc", "left screen center", 1},
    {"Rsc", "Rsc", "right screen center", 1},
    {"Ls1", "Ls1", "left surround 1", 2},
    {"Rs1", "Rs1", "right surround 1", 2},
    {"Lrs1", "Lrs1", "left rear surround 1", 2},
    {"Rrs1", "Rrs1", "right rear surround 1", 2},
    {"Lcs", "Lcs", "left center surround", 2},
    {"Rcs", "Rcs", "right center surround", 2},
    {"Lrs2", "Lrs2", "left rear surround 2", 2},
    {"Rrs2", "Rrs2", "right rear surround 2", 2},
    {"Ls2", "Ls2", "left surround 2", 2},
    {"Rs2", "Rs2", "right surround 2", 2},
    {"HLc", "HLc", "left front height", 5},
    {"HRc", "HRc", "right front height", 5},
    {"HL", "HL", "left top front", 5},
    {"HR", "HR", "right top front", 5},
    {"HC", "HC", "center height", 5},
    {"HLs1", "HLs1", "left top middle", 6},
    {"HRs1", "HRs1", "right top middle", 6},
    {"HLs", "HLs", "left top rear", 6},
    {"HRs", "HRs", "right top rear", 6},
    {"HLrs", "HLrs", "left rear height", 6},
    {"HRrs", "HRrs", "right rear height", 6},
    {"HCs", "HCs", "center surround height", 6},
    {"T", "T", "top", 4},
    {"BL", "BL", "bottom left", 1},
    {"BR", "BR", "bottom right", 1},
    {"BC", "BC", "bottom center", 1},
    {"LFE2", "LFE2", "low frequency effect 2", 8},
    {"Dbox", "DBOX", "DBox motion effect", 16},
    {"Sync", "SYNC", "sync channel", 16},
    {"Hi", "HI", "hearing impaired", 16},
    {"Vi", "VI", "visually impaired", 16},
    {"Le", "Le", "left dolby enabled", 19},
    {"Re", "Re", "right dolby enabled", 19},
    {"Lse", "Lse", "left surround dolby enabled", 19},
    {"Rse", "Rse", "right surround dolby enabled", 19},
    {"Lrse", "Lrse", "left rear surround dolby enabled", 19},
    {"Rrse", "Rrse", "right rear surround dolby enabled", 19},
};
// Stops the build when kChannelCount and this table drift apart, so the loop over kChannelCount
// cannot run past the end of kExpected.
static_assert(std::size(kExpected) == kChannelCount);

TEST(ChannelLabels, EveryRowAndItsLookups)
{
    const auto& rows = channelLabels();
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const Row& want = kExpected[i];
        // Adds the channel to each failure message, since the checks below do not say which row
        // they were on.
        SCOPED_TRACE("channel " + std::to_string(i) + " " + want.abbreviation);
        EXPECT_EQ(rows[i].index, index);
        // The 1 must be 64 bits wide, as shifting a 32-bit int by 32 or more is undefined; channel
        // 32 (HLs) gives 0x100000000.
        EXPECT_EQ(rows[i].mask, std::uint64_t{1} << i);
        EXPECT_STREQ(rows[i].abbreviation, want.abbreviation);
        EXPECT_STREQ(rows[i].key, want.key);
        EXPECT_STREQ(rows[i].name, want.name);
        EXPECT_EQ(rows[i].group, want.group);
        EXPECT_EQ(channelGroup(index), want.group);
        EXPECT_STREQ(channelAbbreviation(index), want.abbreviation);
        EXPECT_STREQ(channelKey(index), want.key);
        EXPECT_EQ(channelSymbol(index), ogf_str2sym(want.key));
        // Rules out that both sides of the comparison above were 0, the value an index without a
        // row gives.
        EXPECT_NE(channelSymbol(index), 0u);
    }
}

TEST(ChannelLabels, MasksPastThirtyTwoBitsAreNotSignExtended)
{
    const auto& rows = channelLabels();
    // Bit 31 is the sign bit of a 32-bit int: a mask formed as an int and then widened would read
    // 0xFFFFFFFF80000000.
    EXPECT_EQ(rows[31].mask, 0x80000000ull);
    EXPECT_EQ(rows[51].mask, 0x8000000000000ull);
    std::uint64_t all = 0;
    for (const ChannelLabel& row : rows)
        all |= row.mask;
    // Equality needs each bit from 0 to 51, so a missing mask fails here as well as a stray one.
    EXPECT_EQ(all, (std::uint64_t{1} << 52) - 1) << "no row may use bit 52 or higher";
}

TEST(ChannelLabels, IndexWithoutRowGivesZeroAndEmptyText)
{
    // 52 is the first index past the table, and 63 and 64 lie on either side of the mask's width.
    // The negative values would slip through a signed check of the upper end alone.
    for (std::int32_t index : {52, 60, 63, 64, 1000, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(channelGroup(index), 0);
        // EXPECT_STREQ tells a null pointer from empty text, so the lookups must return a real
        // empty string.
        EXPECT_STREQ(channelAbbreviation(index), "");
        EXPECT_STREQ(channelKey(index), "");
        EXPECT_EQ(channelSymbol(index), 0u);
    }
}

// The telnet group operations compare whole codes, so mixed groups (3, 5, 6, 19) belong to none of them.
TEST(ChannelLabels, WholeGroupCodesSelectTheirChannels)
{
    struct Case {
        std::int32_t group;
        std::uint64_t channels;
    };
    // Builds the expected mask from channel indices: {3, 41} sets bits 3 and 41.
    const auto bits = [](std::initializer_list<int> indices) {
        std::uint64_t mask = 0;
        for (int i : indices)
            mask |= std::uint64_t{1} << i;
        return mask;
    };
    const Case cases[] = {
        {kChannelGroupFront, bits({0, 1, 2, 11, 12, 13, 14, 38, 39, 40})},
        {kChannelGroupSurround, bits({4, 5, 6, 7, 8, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})},
        {kChannelGroupHeight, bits({37})},
        {kChannelGroupSub, bits({3, 41})},
        {kChannelGroupSpecial, bits({42, 43, 44, 45})},
    };
    for (const Case& c : cases) {
        std::uint64_t found = 0;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kChannelCount); ++i) {
            // Equality, not a bit test: HLc has group 5, which contains the height bit 4, yet T at
            // index 37 is the one channel that counts as height.
            if (channelGroup(i) == c.group)
                found |= std::uint64_t{1} << i;
        }
        // Comparing whole masks catches a channel that wrongly joins a group as well as one that
        // is missing from it.
        EXPECT_EQ(found, c.channels) << "group " << c.group;
    }
}

} // namespace
