/*
 * Carries one on/off flag for the AFL input, together with the client that reports it.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringAFLInputChangeNotification : public MonitoringChangeNotification {
public:
    // The base keeps only the pointer to the stem, so the stem must be static text such as this
    // literal.
    MonitoringAFLInputChangeNotification(bool isActive, Client* client)
        : MonitoringChangeNotification("MonitoringAFLInputChange", client), _active(isActive)
    {
    }

    bool isActive() const noexcept { return _active; }

protected:
    ~MonitoringAFLInputChangeNotification() override = default;

private:
    bool _active;
};

} // namespace Sorvane::Notification
