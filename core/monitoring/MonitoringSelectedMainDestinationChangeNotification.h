/*
 * Reports which speaker set a client now has as its main destination, passing the full entity
 * record so that a receiver needs no lookup by position.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringSelectedMainDestinationChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSelectedMainDestinationChangeNotification(PosterRef<Sorvane::Communication::Monitoring::MonitoringEntity> speakerSet, Client* client)
        : MonitoringChangeNotification("MonitoringSelectedMainDestinationChange", client), _speakerSet(speakerSet)
    {
    }

    // the selected speaker set
    const Sorvane::Communication::Monitoring::MonitoringEntity& speakerSet() const noexcept { return _speakerSet.get(); }

protected:
    // Protected, so outside code cannot delete the object through this type or place one on the
    // stack.
    ~MonitoringSelectedMainDestinationChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::MonitoringEntity> _speakerSet;
};

} // namespace Sorvane::Notification
