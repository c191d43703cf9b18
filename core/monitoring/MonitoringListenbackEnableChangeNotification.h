/*
 * Carries the enabled flag of the listenback, beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Reports enabling only; the active state travels in MonitoringListenbackChangeNotification, so
// one flag must not be read as the other.
class MonitoringListenbackEnableChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringListenbackEnableChangeNotification(bool isEnabled, Client* client)
        : MonitoringChangeNotification("MonitoringListenbackEnableChange", client), _enabled(isEnabled)
    {
    }

    bool isEnabled() const noexcept { return _enabled; }

protected:
    ~MonitoringListenbackEnableChangeNotification() override = default;

private:
    bool _enabled;
};

} // namespace Sorvane::Notification
