#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Observed by the control-surface bridge; no client posts it yet.
class MonitoringListenbackChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringListenbackChangeNotification(bool isActive, Client* client)
        : MonitoringChangeNotification("MonitoringListenbackChange", client), _active(isActive)
    {
    }

    bool isActive() const noexcept { return _active; }

protected:
    ~MonitoringListenbackChangeNotification() override = default;

private:
    bool _active;
};

} // namespace Sorvane::Notification
