/*
 * Passes operations on one primitive to the library through its handle, and skips the library call
 * when the handle is empty. The two reads turn an empty handle or a non-zero library result into
 * an empty optional.
 */
#include "hardware/EuPrimitiveControl.h"

namespace Sorvane::Communication::Hardware::EuCon {

void EuPrimitiveControl::initialize(int kind, int count)
{
    if (_handle)
        _library->EuPrimitiveControlInitializeV21(_handle, std::int32_t(kind), std::int32_t(count));
}

void EuPrimitiveControl::setSwitchMode(int mode)
{
    if (_handle)
        _library->EuPrimitiveSwitchSetSwitchModeV21(_handle, std::int32_t(mode));
}

void EuPrimitiveControl::loadValueTable(int first, int last)
{
    if (_handle)
        _library->EuPrimitiveControlLoadValueTableInterpolatedInt32(_handle, std::int32_t(first), std::int32_t(last));
}

void EuPrimitiveControl::loadLabels(int index, const std::string& text4, const std::string& text8,
                                    const std::string& textLong)
{
    // The caller supplies each length variant itself, while showText sends one text for all three.
    if (_handle)
        _library->EuPrimitiveControlLoadValueAtStrings48Long(_handle, std::int32_t(index), text4.c_str(),
                                                             text8.c_str(), textLong.c_str());
}

void EuPrimitiveControl::setCurrentValue(int value)
{
    if (_handle)
        _library->EuPrimitiveControlSetCurrentValueInt32(_handle, std::int32_t(value));
}

std::optional<int> EuPrimitiveControl::currentValue() const
{
    std::int32_t value = 0;
    // The handle is tested first, so the library is not called with null. A stored value of 0
    // comes back as 0, distinct from the empty optional of a failed read.
    if (!_handle || _library->EuPrimitiveControlGetCurrentValueInt32V21(_handle, &value) != 0)
        return std::nullopt;
    return value;
}

std::optional<int> EuPrimitiveControl::valueAt(int index) const
{
    std::int32_t value = 0;
    // The index is not range-checked here; one that the library refuses gives an empty optional.
    if (!_handle || _library->EuPrimitiveControlGetValueAtInt32V21(_handle, std::int32_t(index), &value) != 0)
        return std::nullopt;
    return value;
}

void EuPrimitiveControl::showText(int position, const std::string& text)
{
    // The full text goes out in all three lengths; unlike EuProcessor::answer, nothing is cut
    // here.
    if (_handle)
        _library->EuPrimitiveControlChangeAlgorithmicTextAtStrings48Long(_handle, std::int32_t(position), text.c_str(),
                                                                         text.c_str(), text.c_str());
}

} // namespace Sorvane::Communication::Hardware::EuCon
