/*
 * Announces a changed preset table by giving receivers a read-only view of its number-to-name
 * pairs.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringPresetsChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringPresetsChangeNotification(PosterRef<Sorvane::Communication::Monitoring::PresetTable> presets, Client* client)
        : MonitoringChangeNotification("MonitoringPresetsChange", client), _presets(presets)
    {
    }

    // Returns a reference through the PosterRef without copying here, so a receiver on another
    // thread copies the table if it keeps it.
    const Sorvane::Communication::Monitoring::PresetTable& presets() const noexcept { return _presets.get(); }

protected:
    ~MonitoringPresetsChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::PresetTable> _presets;
};

} // namespace Sorvane::Notification
