/*
 * Tells observers whether IMAX is engaged, as a flag copied into the notification.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringIMAXEngagedChangeNotification : public MonitoringChangeNotification {
public:
    // A null client is accepted here, as the base only stores it; name() then gives the bare stem.
    MonitoringIMAXEngagedChangeNotification(bool isEngaged, Client* client)
        : MonitoringChangeNotification("MonitoringIMAXEngagedChange", client), _engaged(isEngaged)
    {
    }

    bool isEngaged() const noexcept { return _engaged; }

protected:
    ~MonitoringIMAXEngagedChangeNotification() override = default;

private:
    bool _engaged;
};

} // namespace Sorvane::Notification
