/*
 * Creates a switch in the library and wraps its primitives on request. Without a handle the
 * wrapper carries null, and values go to primitive 0.
 */
#include "hardware/EuControlSwitch.h"

namespace Sorvane::Communication::Hardware::EuCon {

EuControlSwitch::EuControlSwitch(EuConLibrary& library) : EuControl(library, library.EuControlSwitchCreate()) {}

EuPrimitiveControl EuControlSwitch::primitive(int index) const
{
    return {library(), handle() ? library().EuControlSwitchGetPrimitiveV21(handle(), std::int32_t(index)) : nullptr};
}

void EuControlSwitch::setValue(int value)
{
    primitive(0).setCurrentValue(value);
}

} // namespace Sorvane::Communication::Hardware::EuCon
