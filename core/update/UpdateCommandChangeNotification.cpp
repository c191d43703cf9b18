#include "update/UpdateCommandChangeNotification.h"

namespace Sorvane::Notification {

UpdateCommandChangeNotification::UpdateCommandChangeNotification(std::uint8_t status, Command* command)
    : _status(status), _command(command, true)
{
}

std::string UpdateCommandChangeNotification::name() const
{
    const std::string display = _command ? _command->displayName() : "Undefined";
    const std::string srpid = _command ? std::to_string(_command->srpid()) : "0";
    return "UpdateOperationChange (" + display + ") code " + std::to_string(_status) + " (#" + srpid + ")";
}

} // namespace Sorvane::Notification
