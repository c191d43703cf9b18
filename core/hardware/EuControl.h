#pragma once

#include "hardware/EuCommon.h"

#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

// A control of a processor (switch, knob or switch array), created with the object and destroyed with it; the
// library takes a destroyed control out of whatever holds it.
class EuControl : public EuCommon {
public:
    // The number the processor's callbacks carry for the control.
    void setId(int id);
    int id() const noexcept { return _id; }
    void setPersistenceID(const std::string& id);

protected:
    EuControl(EuConLibrary& library, EuControlRef handle) noexcept : EuCommon(library, handle) {}
    ~EuControl();

private:
    int _id = -1;
};

} // namespace Sorvane::Communication::Hardware::EuCon
