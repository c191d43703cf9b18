/*
 * Reports the bypass state as a flag fixed at construction, beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringBypassChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringBypassChangeNotification(bool isBypassed, Client* client)
        : MonitoringChangeNotification("MonitoringBypassChange", client), _bypassed(isBypassed)
    {
    }

    // True means bypassed, the same sense as the argument of the client's setBypass(), so no
    // inversion is needed.
    bool isBypassed() const noexcept { return _bypassed; }

protected:
    ~MonitoringBypassChangeNotification() override = default;

private:
    bool _bypassed;
};

} // namespace Sorvane::Notification
