/*
 * Reports a client's selected main sources as a vector, so one notification can describe several
 * sources or, when the vector is empty, none.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

class MonitoringSelectedMainSourceChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSelectedMainSourceChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> sources, Client* client)
        : MonitoringChangeNotification("MonitoringSelectedMainSourceChange", client), _sources(sources)
    {
    }

    // the selected main sources
    const std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>& sources() const noexcept { return _sources.get(); }

protected:
    ~MonitoringSelectedMainSourceChangeNotification() override = default;

private:
    // Holds full entity records; a command for one of them uses the entity's position, not its
    // index in this vector.
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> _sources;
};

} // namespace Sorvane::Notification
