/*
 * Carries one on/off flag for the AES insert from the posting client to its observers.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringAESInsertChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringAESInsertChangeNotification(bool isActive, Client* client)
        : MonitoringChangeNotification("MonitoringAESInsertChange", client), _active(isActive)
    {
    }

    bool isActive() const noexcept { return _active; }

protected:
    ~MonitoringAESInsertChangeNotification() override = default;

private:
    // Copied in at construction and never changed, so it may be read as long as the notification
    // is held.
    bool _active;
};

} // namespace Sorvane::Notification
