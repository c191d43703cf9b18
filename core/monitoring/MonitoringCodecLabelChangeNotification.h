#pragma once

#include "monitoring/MonitoringChangeNotification.h"

#include <string>
#include <utility>

namespace Sorvane::Notification {

// Owns its label: the poster reads it from its mirror and keeps no copy.
class MonitoringCodecLabelChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringCodecLabelChangeNotification(std::string label, Client* client)
        : MonitoringChangeNotification("MonitoringCodecLabelChangeNotification", client), _label(std::move(label))
    {
    }

    const std::string& label() const noexcept { return _label; }

protected:
    ~MonitoringCodecLabelChangeNotification() override = default;

private:
    std::string _label;
};

} // namespace Sorvane::Notification
