/*
 * Says whether a client's second talkback is now on or off; the new state travels in the object,
 * so receivers need not query it.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringTalkback2ChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringTalkback2ChangeNotification(bool isActive, Client* client)
        : MonitoringChangeNotification("MonitoringTalkback2Change", client), _active(isActive)
    {
    }

    bool isActive() const noexcept { return _active; }

protected:
    ~MonitoringTalkback2ChangeNotification() override = default;

private:
    bool _active;
};

} // namespace Sorvane::Notification
