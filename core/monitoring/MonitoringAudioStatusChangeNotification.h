/*
 * Announces a changed audio status and gives observers read access to the whole record through a
 * PosterRef instead of a plain value member.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringAudioStatusChangeNotification : public MonitoringChangeNotification {
public:
    // This stem ends in "Notification", unlike most of its siblings, and name() shows it that way.
    MonitoringAudioStatusChangeNotification(PosterRef<Sorvane::Communication::Monitoring::MonitoringAudioStatus> status, Client* client)
        : MonitoringChangeNotification("MonitoringAudioStatusChangeNotification", client), _status(status)
    {
    }

    // Returns a reference, so an observer that needs the status after its handler must copy the
    // record.
    const Sorvane::Communication::Monitoring::MonitoringAudioStatus& status() const noexcept { return _status.get(); }

protected:
    ~MonitoringAudioStatusChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::MonitoringAudioStatus> _status;
};

} // namespace Sorvane::Notification
