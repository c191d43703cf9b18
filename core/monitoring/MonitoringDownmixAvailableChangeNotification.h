/*
 * Announces the downmixes on offer by giving observers the whole DownmixList through a PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

// Has the same payload type as MonitoringDownmixCurrentChangeNotification, so the notification
// type alone tells an observer which of the two changes took place.
class MonitoringDownmixAvailableChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringDownmixAvailableChangeNotification(PosterRef<Sorvane::Communication::Monitoring::DownmixList> downmixes, Client* client)
        : MonitoringChangeNotification("MonitoringDownmixAvailableChange", client), _downmixes(downmixes)
    {
    }

    const Sorvane::Communication::Monitoring::DownmixList& downmixes() const noexcept { return _downmixes.get(); }

protected:
    ~MonitoringDownmixAvailableChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::DownmixList> _downmixes;
};

} // namespace Sorvane::Notification
