/*
 * Puts switches into a library array and takes them out by index. A push succeeds only when both
 * handles exist and the library returns 0; otherwise the result is empty.
 */
#include "hardware/EuControlSwitchArray.h"

#include "hardware/EuControlSwitch.h"

namespace Sorvane::Communication::Hardware::EuCon {

EuControlSwitchArray::EuControlSwitchArray(EuConLibrary& library)
    : EuControl(library, library.EuControlSwitchArrayCreate())
{
}

std::optional<int> EuControlSwitchArray::pushBack(EuControlSwitch& member)
{
    std::int32_t index = -1;
    if (!handle() || !member.handle() ||
        library().EuControlSwitchArrayPushBackV21(handle(), member.handle(), &index) != 0)
        return std::nullopt;
    return index;
}

void EuControlSwitchArray::remove(int index)
{
    if (handle())
        library().EuControlSwitchArrayRemove(handle(), std::int32_t(index));
}

} // namespace Sorvane::Communication::Hardware::EuCon
