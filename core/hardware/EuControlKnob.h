#pragma once

#include "hardware/EuControl.h"
#include "hardware/EuPrimitiveControl.h"

#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

// A knob: primitive 0 holds its positions, primitive 1 its labels.
class EuControlKnob : public EuControl {
public:
    explicit EuControlKnob(EuConLibrary& library);

    EuPrimitiveControl primitive(int index) const;
    // Shows the text at the position on primitive 0, when there is one.
    void showText(int position, const std::string& text);
};

} // namespace Sorvane::Communication::Hardware::EuCon
