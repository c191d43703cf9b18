/*
 * Formats an initialization status and the client's srpid as text; without a client the number
 * after # is 0.
 */
#include "service/MonitoringInitializationChangeNotification.h"

#include "monitoring/AbstractMonitoringClient.h"

namespace Sorvane::Notification {

std::string MonitoringInitializationChangeNotification::name() const
{
    return "MonitoringInitializationChange code " + std::to_string(_status) + " (#" +
           std::to_string(_client ? _client->srpid() : 0) + ")";
}

} // namespace Sorvane::Notification
