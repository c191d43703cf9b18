/*
 * Reports a change of a client's recall reference volume, which is separate from the current
 * volume.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringVolumeRecallReferenceChangeNotification : public MonitoringChangeNotification {
public:
    // Takes dB, the same unit that MonitoringVolumeChangeNotification uses, so the two values
    // compare directly.
    MonitoringVolumeRecallReferenceChangeNotification(float volume, Client* client)
        : MonitoringChangeNotification("MonitoringVolumeRecallReferenceChange", client), _volume(volume)
    {
    }

    // recall reference volume, dB
    float volume() const noexcept { return _volume; }

protected:
    ~MonitoringVolumeRecallReferenceChangeNotification() override = default;

private:
    float _volume;
};

} // namespace Sorvane::Notification
