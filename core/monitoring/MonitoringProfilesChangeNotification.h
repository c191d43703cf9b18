/*
 * Tells receivers that a client's profile table changed and gives them the whole table, not the
 * entries that differ.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringProfilesChangeNotification : public MonitoringChangeNotification {
public:
    // ProfileTable and PresetTable alias the same map type, so the compiler would accept a preset
    // table passed here by mistake.
    MonitoringProfilesChangeNotification(PosterRef<Sorvane::Communication::Monitoring::ProfileTable> profiles, Client* client)
        : MonitoringChangeNotification("MonitoringProfilesChange", client), _profiles(profiles)
    {
    }

    const Sorvane::Communication::Monitoring::ProfileTable& profiles() const noexcept { return _profiles.get(); }

protected:
    ~MonitoringProfilesChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::ProfileTable> _profiles;
};

} // namespace Sorvane::Notification
