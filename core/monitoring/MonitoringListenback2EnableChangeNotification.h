/*
 * Carries the enabled flag of the second listenback, beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// A separate type from MonitoringListenbackEnableChangeNotification, with no index in the payload,
// so an observer of both registers for each type.
class MonitoringListenback2EnableChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringListenback2EnableChangeNotification(bool isEnabled, Client* client)
        : MonitoringChangeNotification("MonitoringListenback2EnableChange", client), _enabled(isEnabled)
    {
    }

    bool isEnabled() const noexcept { return _enabled; }

protected:
    ~MonitoringListenback2EnableChangeNotification() override = default;

private:
    bool _enabled;
};

} // namespace Sorvane::Notification
