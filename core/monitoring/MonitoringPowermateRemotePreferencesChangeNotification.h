/*
 * Carries the Powermate remote preferences, two symbol ids set at construction, from the posting
 * client to whoever receives the notification.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringPowermateRemotePreferencesChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringPowermateRemotePreferencesChangeNotification(int sensitivity, int button, Client* client)
        : MonitoringChangeNotification("MonitoringPowermateRemotePreferencesChange", client), _sensitivity(sensitivity), _button(button)
    {
    }

    // knob sensitivity, symbol id
    int sensitivity() const noexcept { return _sensitivity; }
    // button action, symbol id
    int button() const noexcept { return _button; }

protected:
    // Protected, so an instance has to come from new and outside code cannot delete it through
    // this type.
    ~MonitoringPowermateRemotePreferencesChangeNotification() override = default;

private:
    int _sensitivity;
    int _button;
};

} // namespace Sorvane::Notification
