#pragma once

#include "hardware/EuControl.h"
#include "hardware/EuPrimitiveControl.h"

namespace Sorvane::Communication::Hardware::EuCon {

// A switch: primitive 0 holds its value, primitive 1 its labels.
class EuControlSwitch : public EuControl {
public:
    explicit EuControlSwitch(EuConLibrary& library);
    virtual ~EuControlSwitch() = default;

    EuPrimitiveControl primitive(int index) const;
    // Sets primitive 0, when there is one.
    void setValue(int value);
};

} // namespace Sorvane::Communication::Hardware::EuCon
