/*
 * Creates a knob in the library and wraps its primitives on request. Without a handle the wrapper
 * carries null, and text goes to primitive 0.
 */
#include "hardware/EuControlKnob.h"

namespace Sorvane::Communication::Hardware::EuCon {

EuControlKnob::EuControlKnob(EuConLibrary& library) : EuControl(library, library.EuControlKnobCreate()) {}

EuPrimitiveControl EuControlKnob::primitive(int index) const
{
    return {library(), handle() ? library().EuControlKnobGetPrimitiveV21(handle(), std::int32_t(index)) : nullptr};
}

void EuControlKnob::showText(int position, const std::string& text)
{
    primitive(0).showText(position, text);
}

} // namespace Sorvane::Communication::Hardware::EuCon
