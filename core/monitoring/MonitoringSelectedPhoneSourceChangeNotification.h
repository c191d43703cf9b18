/*
 * Carries a client's newly selected phone source as a bare position, with no name or record
 * attached.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringSelectedPhoneSourceChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSelectedPhoneSourceChangeNotification(int source, Client* client)
        : MonitoringChangeNotification("MonitoringSelectedPhoneSourceChange", client), _source(source)
    {
    }

    // source position
    int source() const noexcept { return _source; }

protected:
    ~MonitoringSelectedPhoneSourceChangeNotification() override = default;

private:
    // Stored as given, without a range check, so -1 would reach receivers unchanged.
    int _source;
};

} // namespace Sorvane::Notification
