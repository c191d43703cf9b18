/*
 * Passes on a new upper end for a client's displayed volume scale; the current volume is announced
 * by a separate class.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringVolumeDisplayMaxChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringVolumeDisplayMaxChangeNotification(float maximum, Client* client)
        : MonitoringChangeNotification("MonitoringVolumeDisplayMaxChange", client), _maximum(maximum)
    {
    }

    // upper end of the displayed volume scale
    float maximum() const noexcept { return _maximum; }

protected:
    ~MonitoringVolumeDisplayMaxChangeNotification() override = default;

private:
    // Kept exactly as passed, with no clamping against the current volume.
    float _maximum;
};

} // namespace Sorvane::Notification
