/*
 * Announces a change of the current downmix, again with the whole DownmixList and not just the
 * selected entry.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringDownmixCurrentChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringDownmixCurrentChangeNotification(PosterRef<Sorvane::Communication::Monitoring::DownmixList> downmixes, Client* client)
        : MonitoringChangeNotification("MonitoringDownmixCurrentChange", client), _downmixes(downmixes)
    {
    }

    // An observer has to find the current entry in this list itself, and must copy what it needs
    // after the handler returns.
    const Sorvane::Communication::Monitoring::DownmixList& downmixes() const noexcept { return _downmixes.get(); }

protected:
    ~MonitoringDownmixCurrentChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::DownmixList> _downmixes;
};

} // namespace Sorvane::Notification
