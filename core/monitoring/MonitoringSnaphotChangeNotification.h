/*
 * Carries a client's snapshot table to receivers, with PresetTable as its type, which also maps a
 * number to a name.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

// The snapshot list of the monitoring section changed.
class MonitoringSnaphotChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSnaphotChangeNotification(PosterRef<Sorvane::Communication::Monitoring::PresetTable> snapshots, Client* client)
        : MonitoringChangeNotification("MonitoringSnaphotChange", client), _snapshots(snapshots)
    {
    }

    const Sorvane::Communication::Monitoring::PresetTable& snapshots() const noexcept { return _snapshots.get(); }

protected:
    ~MonitoringSnaphotChangeNotification() override = default;

private:
    // Being an ordered map, the table iterates by ascending number: snapshots inserted as 3, then
    // 1 come out as 1, then 3.
    PosterRef<Sorvane::Communication::Monitoring::PresetTable> _snapshots;
};

} // namespace Sorvane::Notification
