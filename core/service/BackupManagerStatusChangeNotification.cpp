/*
 * Builds the text form of one backup status report: state 3 at progress 0.5 gives
 * "BackupManagerStatusChange code 3 (0.5)".
 */
#include "service/BackupManagerStatusChangeNotification.h"

#include "service/JsonWriter.h"

namespace Sorvane::Notification {

std::string BackupManagerStatusChangeNotification::name() const
{
    return "BackupManagerStatusChange code " + std::to_string(_state) + " (" +
           Sorvane::Service::JsonWriter::formatFloat(_progress) + ")";
}

} // namespace Sorvane::Notification
