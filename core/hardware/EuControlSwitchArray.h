#pragma once

#include "hardware/EuControl.h"

#include <optional>

namespace Sorvane::Communication::Hardware::EuCon {

class EuControlSwitch;

// A row of switches shown as one control; a pressed member comes back in the callbacks with its index.
class EuControlSwitchArray : public EuControl {
public:
    explicit EuControlSwitchArray(EuConLibrary& library);

    // The member's index in the array; empty when the library refused it.
    std::optional<int> pushBack(EuControlSwitch& member);
    void remove(int index);
};

} // namespace Sorvane::Communication::Hardware::EuCon
