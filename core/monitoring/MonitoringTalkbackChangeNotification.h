/*
 * Reports a client's talkback as on or off; the second talkback has its own class, so this flag
 * says nothing about it.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringTalkbackChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringTalkbackChangeNotification(bool isActive, Client* client)
        : MonitoringChangeNotification("MonitoringTalkbackChange", client), _active(isActive)
    {
    }

    bool isActive() const noexcept { return _active; }

protected:
    ~MonitoringTalkbackChangeNotification() override = default;

private:
    bool _active;
};

} // namespace Sorvane::Notification
