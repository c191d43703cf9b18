/*
 * Builds a notification's name afresh on each call, so a non-null client must still exist when
 * name() runs.
 */
#include "monitoring/MonitoringChangeNotification.h"

#include "monitoring/AbstractMonitoringClient.h"

namespace Sorvane::Notification {

std::string MonitoringChangeNotification::name() const
{
    if (_client == nullptr)
        return _stem;
    // An srpid with class 2 and serial 5 is 2 * 1048576 + 5, giving "MonitoringMuteChange
    // (#2097157)".
    return std::string(_stem) + " (#" + std::to_string(_client->srpid()) + ")";
}

} // namespace Sorvane::Notification
