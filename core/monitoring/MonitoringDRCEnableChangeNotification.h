/*
 * Tells observers whether DRC is enabled, as a flag stored in the notification itself.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringDRCEnableChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringDRCEnableChangeNotification(bool isEnabled, Client* client)
        : MonitoringChangeNotification("MonitoringDRCEnableChange", client), _enabled(isEnabled)
    {
    }

    bool isEnabled() const noexcept { return _enabled; }

protected:
    // Protected because Poco notifications are reference counted: they are released, not deleted
    // directly or placed on the stack.
    ~MonitoringDRCEnableChangeNotification() override = default;

private:
    bool _enabled;
};

} // namespace Sorvane::Notification
