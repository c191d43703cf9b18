#pragma once

#include "hardware/EuConLibrary.h"

#include <optional>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

// One primitive of a control (0 its value, 1 its labels), owned by the library with its control. A value that may
// be empty when the control has no such primitive: every operation then does nothing.
class EuPrimitiveControl {
public:
    EuPrimitiveControl(EuConLibrary& library, EuPrimitiveRef handle) noexcept : _library(&library), _handle(handle) {}

    explicit operator bool() const noexcept { return _handle != nullptr; }
    EuPrimitiveRef handle() const noexcept { return _handle; }

    void initialize(int kind, int count);
    // 0 latching, 1 toggling, 2 a member of a switch array.
    void setSwitchMode(int mode);
    void loadValueTable(int first, int last);
    void loadLabels(int index, const std::string& text4, const std::string& text8, const std::string& textLong);
    void setCurrentValue(int value);
    // Empty when the library could not read it.
    std::optional<int> currentValue() const;
    std::optional<int> valueAt(int index) const;
    // The text as its short, middle and long variant, at a knob position.
    void showText(int position, const std::string& text);

private:
    EuConLibrary* _library;
    EuPrimitiveRef _handle;
};

} // namespace Sorvane::Communication::Hardware::EuCon
