/*
 * Hands receivers the list of speaker sets in a client's setup, using the same entity record as
 * sources and main destinations.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

class MonitoringSetupSpeakerSetChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSetupSpeakerSetChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> speakerSets, Client* client)
        : MonitoringChangeNotification("MonitoringSetupSpeakerSetChange", client), _speakerSets(speakerSets)
    {
    }

    const std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>& speakerSets() const noexcept { return _speakerSets.get(); }

protected:
    ~MonitoringSetupSpeakerSetChangeNotification() override = default;

private:
    // The element type matches that of the source-list notification, so mixing up the two lists
    // compiles; the notification class alone tells them apart.
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringEntity>> _speakerSets;
};

} // namespace Sorvane::Notification
