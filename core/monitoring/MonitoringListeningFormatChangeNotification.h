/*
 * Reports the listening format as one number held by value, so it needs no copy during handling.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"

namespace Sorvane::Notification {

class MonitoringListeningFormatChangeNotification : public MonitoringChangeNotification {
public:
    // The stem carries the "Notification" suffix, so code that compares names must include it.
    MonitoringListeningFormatChangeNotification(int format, Client* client)
        : MonitoringChangeNotification("MonitoringListeningFormatChangeNotification", client), _format(format)
    {
    }

    // object-tree symbol id
    int format() const noexcept { return _format; }

protected:
    ~MonitoringListeningFormatChangeNotification() override = default;

private:
    int _format;
};

} // namespace Sorvane::Notification
