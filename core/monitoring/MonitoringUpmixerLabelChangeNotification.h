#pragma once

#include "monitoring/MonitoringChangeNotification.h"

#include <string>
#include <utility>

namespace Sorvane::Notification {

// Owns its label: the poster reads it from its mirror and keeps no copy.
class MonitoringUpmixerLabelChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringUpmixerLabelChangeNotification(std::string label, Client* client)
        : MonitoringChangeNotification("MonitoringUpmixerLabelChangeNotification", client), _label(std::move(label))
    {
    }

    const std::string& label() const noexcept { return _label; }

protected:
    ~MonitoringUpmixerLabelChangeNotification() override = default;

private:
    std::string _label;
};

} // namespace Sorvane::Notification
