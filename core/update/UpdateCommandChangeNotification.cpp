#include "update/UpdateCommandChangeNotification.h"

namespace Sorvane::Notification {

UpdateCommandChangeNotification::UpdateCommandChangeNotification(std::uint8_t status, Command* command)
    : _status(status), _command(command, true)
{
}

std::string UpdateCommandChangeNotification::name() const
{
    std::string text = "UpdateCommandChange code " + std::to_string(_status);
    if (_command)
        text += " (type " + std::to_string(_command->type()) + " #" + std::to_string(_command->srpid()) + ")";
    return text;
}

} // namespace Sorvane::Notification
