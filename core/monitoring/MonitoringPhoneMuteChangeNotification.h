/*
 * Reports the mute state of the phones as a flag beside the posting client.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Has the same accessor as MonitoringMuteChangeNotification but no relation by inheritance, so
// Poco observers of one do not receive the other.
class MonitoringPhoneMuteChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringPhoneMuteChangeNotification(bool isMuted, Client* client)
        : MonitoringChangeNotification("MonitoringPhoneMuteChange", client), _muted(isMuted)
    {
    }

    bool isMuted() const noexcept { return _muted; }

protected:
    ~MonitoringPhoneMuteChangeNotification() override = default;

private:
    bool _muted;
};

} // namespace Sorvane::Notification
