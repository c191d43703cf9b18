/*
 * Passes text and number attributes of one surface object on to the library, and does nothing when
 * the object has no handle.
 */
#include "hardware/EuCommon.h"

namespace Sorvane::Communication::Hardware::EuCon {

void EuCommon::setAttribute(int attribute, const std::string& text)
{
    if (_handle)
        _library.EuCommonSetAttributeInt32String(_handle, std::int32_t(attribute), text.c_str());
}

void EuCommon::setAttribute(int attribute, int value)
{
    if (_handle)
        _library.EuCommonSetAttributeInt32Int32(_handle, std::int32_t(attribute), std::int32_t(value));
}

} // namespace Sorvane::Communication::Hardware::EuCon
