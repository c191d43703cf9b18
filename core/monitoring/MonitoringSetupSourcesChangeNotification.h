/*
 * Hands receivers the full list of sources in a client's monitoring setup, as opposed to the
 * current selection.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

class MonitoringSetupSourcesChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSetupSourcesChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> sources, Client* client)
        : MonitoringChangeNotification("MonitoringSetupSourcesChange", client), _sources(sources)
    {
    }

    // MonitoringEntity's == leaves out level, isMixbus and mixbusPeer, so comparing this list with
    // an earlier copy does not reveal a change in those.
    const std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>& sources() const noexcept { return _sources.get(); }

protected:
    ~MonitoringSetupSourcesChangeNotification() override = default;

private:
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> _sources;
};

} // namespace Sorvane::Notification
