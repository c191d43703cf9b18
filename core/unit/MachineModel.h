#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Sorvane::Communication::Network {

// One row of the machine-model table. Ids are stored as 0xFFFF00nn; the model id proper is the low 16 bits.
struct MachineModel {
    const char* internalName;
    const char* code;
    const char* displayName;
    std::uint32_t id;

    int modelId() const noexcept { return static_cast<int>(id & 0xFFFFu); }
};

inline constexpr std::size_t kMachineModelCount = 24;

// The fixed table, in its order (lookups take the first matching row). Read-only; any thread.
const std::array<MachineModel, kMachineModelCount>& machineModels() noexcept;

// "HLX" when the srpid carries no class (srpid <= 0xFFFFF), else the display name of the first row whose model id
// is the class id, else "Unknown machine".
const char* modelDisplayName(int srpid) noexcept;

// Whether a model offers a control in a connection mode (1 telnet, other values persistance). What each feature
// number stands for is the user interface's.
bool hasMachineFeature(int feature, int classId, int connectionMode) noexcept;

} // namespace Sorvane::Communication::Network
