/*
 * Holds the table of known models and answers questions about them from plain numbers.
 * modelDisplayName reduces an srpid to its class and searches the table, while hasMachineFeature
 * decides from fixed class lists and never consults the table. The data is constant, so no call
 * order is needed.
 */
#include "unit/MachineModel.h"

#include <algorithm>
#include <initializer_list>

namespace Sorvane::Communication::Network {

namespace {

constexpr std::uint32_t modelId(std::uint32_t number)
{
    // Fills the upper 16 bits with ones, so 11 becomes 0xFFFF000B. The number must fit in the
    // lower 16 bits to stay readable there.
    return 0xFFFF0000u | number;
}

// Three rows share number 0, so an id alone does not identify a row, and a search by id stops at
// the first of them.
constexpr std::array<MachineModel, kMachineModelCount> kModels{{
    {"vantorix", "vtx", "Vantorix", modelId(0)},
    {"vantorix", "vtx", "HLX", modelId(0)},
    {"wdn", "wdn", "WDN", modelId(0)},
    {"belvar", "b", "Belvar", modelId(2)},
    {"quenlis", "q", "Quenlis", modelId(3)},
    {"kx4", "k", "KX4", modelId(4)},
    {"rz7", "r", "RZ7", modelId(5)},
    {"oem_fyr", "of", "OEM FYR", modelId(6)},
    {"zerith", "zr", "Zerith", modelId(7)},
    {"luvenne", "lv", "Luvenne", modelId(8)},
    {"pradel", "pd", "Pradel", modelId(9)},
    {"tavrel", "tv", "Tavrel", modelId(10)},
    {"pryx", "px", "P-Ryx", modelId(11)},
    {"nxl_kv30", "kva", "NXLKV-30", modelId(12)},
    {"drevan6", "drva", "Drevan-6", modelId(13)},
    {"tavrel12", "tvs", "Tavrel-12", modelId(14)},
    {"pradel3", "pds", "Pradel-3", modelId(15)},
    {"tavrel40_ext", "tvx", "Tavrel-40 Ext", modelId(16)},
    {"remote", "rm", "Kora Remote", modelId(17)},
    {"nxl_kv20", "kvb", "NXL KV-20", modelId(18)},
    {"tavrel_hx", "tvhx", "Tavrel HX", modelId(19)},
    {"drevan6m", "drvm", "Drevan-6m", modelId(20)},
    {"drevan12", "drvb", "Drevan-12", modelId(21)},
    {"ostra", "os", "Ostra", modelId(22)},
}};

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

const std::array<MachineModel, kMachineModelCount>& machineModels() noexcept
{
    return kModels;
}

const char* modelDisplayName(int srpid) noexcept
{
    // Handles class 0 and negative values before the search, so the rows sharing number 0 never
    // decide the name.
    if (srpid <= 0xFFFFF)
        return "HLX";
    const int classId = srpid >> 20;
    for (const MachineModel& model : kModels) {
        if (model.modelId() == classId)
            return model.displayName;
    }
    return "Unknown machine";
}

// The mode is compared with exactly 1, so a combined value such as 3 uses the second switch. The
// answers differ: feature 3 on class 11 is false in mode 1 and true otherwise.
bool hasMachineFeature(int feature, int classId, int connectionMode) noexcept
{
    if (connectionMode == 1) {
        switch (feature) {
        case 1:
        case 2:
            return true;
        case 5:
            return !isOneOf(classId, {11, 22});
        case 13:
            // Open-ended from 9 upwards; below that, classes 4, 5 and 8 are left out.
            return classId >= 9 || isOneOf(classId, {0, 1, 2, 3, 6, 7});
        default:
            return false;
        }
    }
    switch (feature) {
    case 1:
        // Features 1, 2, 5 and 14 name the classes that lack them, so a new class gets them by
        // default; the cases that list members must be extended by hand.
        return !isOneOf(classId, {7, 15});
    case 2:
        return classId != 4;
    case 3:
        return isOneOf(classId, {4, 5, 11, 15, 22});
    case 4:
    case 6:
    case 12:
        return isOneOf(classId, {11, 22});
    case 5:
        return !isOneOf(classId, {11, 22});
    case 7:
    case 8:
    case 9:
        return isOneOf(classId, {10, 12, 14, 16, 18});
    case 10:
        return isOneOf(classId, {4, 8, 11, 22});
    case 11:
        return true;
    case 13:
        // Classes from 19 up are included automatically. Class 10 is not, although mode 1 grants
        // it this feature.
        return classId >= 19 || isOneOf(classId, {0, 1, 2, 3, 6, 7, 9, 11, 13, 15, 17});
    case 14:
        return classId != 22;
    default:
        return false;
    }
}

} // namespace Sorvane::Communication::Network
