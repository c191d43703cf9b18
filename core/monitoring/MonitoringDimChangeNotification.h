/*
 * Reports the dim state as a flag of its own, separate from mute and volume.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringDimChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringDimChangeNotification(bool isDimmed, Client* client)
        : MonitoringChangeNotification("MonitoringDimChange", client), _dimmed(isDimmed)
    {
    }

    // Gives the state at construction time; a later change needs a new notification, as there is
    // no setter.
    bool isDimmed() const noexcept { return _dimmed; }

protected:
    ~MonitoringDimChangeNotification() override = default;

private:
    bool _dimmed;
};

} // namespace Sorvane::Notification
