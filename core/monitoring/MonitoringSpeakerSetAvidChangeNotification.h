#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

// Carries no client; its name is the bare stem.
class MonitoringSpeakerSetAvidChangeNotification : public MonitoringChangeNotification {
public:
    explicit MonitoringSpeakerSetAvidChangeNotification(int target)
        : MonitoringChangeNotification("MonitoringSpeakerSetAvidChange", nullptr), _target(target)
    {
    }

    // main monitor selected for the control surface: 0 none, 1 to 3
    int target() const noexcept { return _target; }

protected:
    ~MonitoringSpeakerSetAvidChangeNotification() override = default;

private:
    int _target;
};

} // namespace Sorvane::Notification
