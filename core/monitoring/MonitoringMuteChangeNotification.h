/*
 * Reports the mute state of the monitoring output as a flag beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Phone mute has its own notification type, so an observer of this one is not told about it.
class MonitoringMuteChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringMuteChangeNotification(bool isMuted, Client* client)
        : MonitoringChangeNotification("MonitoringMuteChange", client), _muted(isMuted)
    {
    }

    bool isMuted() const noexcept { return _muted; }

protected:
    ~MonitoringMuteChangeNotification() override = default;

private:
    bool _muted;
};

} // namespace Sorvane::Notification
