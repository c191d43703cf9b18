#pragma once

#include "hardware/EuControlSwitch.h"

namespace Sorvane::Communication::Hardware::EuCon {

// A switch of an array that loads one configuration (preset, profile or snapshot) of the unit.
class EuPresetSwitch : public EuControlSwitch {
public:
    using EuControlSwitch::EuControlSwitch;

    int configuration() const noexcept { return _configuration; }
    void setConfiguration(int number) noexcept { _configuration = number; }
    // Its index in the array that holds it; -1 while it is in none.
    int arrayIndex() const noexcept { return _arrayIndex; }
    void setArrayIndex(int index) noexcept { _arrayIndex = index; }

private:
    int _configuration = 0;
    int _arrayIndex = -1;
};

} // namespace Sorvane::Communication::Hardware::EuCon
