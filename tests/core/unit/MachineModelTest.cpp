#include "unit/MachineModel.h"

#include <gtest/gtest.h>

#include <string>

namespace Network = Sorvane::Communication::Network;

namespace {

int srpidOf(int classId, int serial)
{
    return (classId << 20) | serial;
}

} // namespace

TEST(MachineModelTest, TableHoldsTwentyFourRowsWithMarkedIds)
{
    const auto& models = Network::machineModels();
    ASSERT_EQ(models.size(), 24u);
    for (const auto& model : models)
        EXPECT_EQ(model.id & 0xFFFF0000u, 0xFFFF0000u) << model.internalName;
    EXPECT_STREQ(models[1].displayName, "HLX");
    EXPECT_STREQ(models[23].internalName, "ostra");
    EXPECT_EQ(models[23].modelId(), 22);
}

TEST(MachineModelTest, DisplayNameFromSrpid)
{
    struct Row { int srpid; const char* name; };
    const Row rows[] = {
        {srpidOf(5, 291), "RZ7"},
        {0xFFFFF, "HLX"},           // no class bits
        {0, "HLX"},
        {srpidOf(1, 1), "Unknown machine"}, // id 1 is not in the table
        {srpidOf(2, 7), "Belvar"},
        {srpidOf(11, 0xFFFFF), "P-Ryx"},
        {srpidOf(22, 3), "Ostra"},
        {srpidOf(23, 3), "Unknown machine"},
        {-5, "HLX"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(Network::modelDisplayName(row.srpid), row.name) << row.srpid;
}

TEST(MachineModelTest, FeatureTable)
{
    struct Row { int feature; int classId; int mode; bool offered; };
    const Row rows[] = {
        // telnet
        {1, 7, 1, true}, {2, 4, 1, true}, {3, 4, 1, false},
        {5, 11, 1, false}, {5, 22, 1, false}, {5, 10, 1, true},
        {13, 9, 1, true}, {13, 8, 1, false}, {13, 4, 1, false}, {13, 6, 1, true}, {13, 30, 1, true},
        {11, 5, 1, false},
        // persistance (and any other mode)
        {1, 7, 2, false}, {1, 15, 2, false}, {1, 8, 2, true},
        {2, 4, 2, false}, {2, 5, 2, true},
        {3, 15, 2, true}, {3, 6, 2, false},
        {4, 22, 2, true}, {6, 11, 2, true}, {12, 10, 2, false},
        {5, 22, 2, false}, {5, 0, 2, true},
        {7, 18, 2, true}, {8, 16, 2, true}, {9, 11, 2, false},
        {10, 8, 2, true}, {10, 5, 2, false},
        {11, 99, 0, true},
        {13, 19, 2, true}, {13, 17, 2, true}, {13, 18, 2, false}, {13, 4, 2, false},
        {14, 22, 2, false}, {14, 21, 2, true},
        {0, 5, 2, false}, {15, 5, 2, false}, {-1, 5, 2, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Network::hasMachineFeature(row.feature, row.classId, row.mode), row.offered)
            << "feature " << row.feature << " class " << row.classId << " mode " << row.mode;
}
