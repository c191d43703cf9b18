/*
 * Tells observers whether bass management is on, as a plain flag beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Unlike the client's setBassManagement(), which takes an int, this carries a bool, so just two
// states can be reported.
class MonitoringBassManagementChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringBassManagementChangeNotification(bool isEnabled, Client* client)
        : MonitoringChangeNotification("MonitoringBassManagementChange", client), _enabled(isEnabled)
    {
    }

    bool isEnabled() const noexcept { return _enabled; }

protected:
    ~MonitoringBassManagementChangeNotification() override = default;

private:
    bool _enabled;
};

} // namespace Sorvane::Notification
