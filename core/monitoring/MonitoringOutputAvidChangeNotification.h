/*
 * Hands observers the control-surface cue outputs as one complete list, reached through a
 * PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

// A change of gain or of source selection has its own type; all three concern the same cue
// outputs.
class MonitoringOutputAvidChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringOutputAvidChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> outputs, Client* client)
        : MonitoringChangeNotification("MonitoringOutputAvidChange", client), _outputs(outputs)
    {
    }

    // the four control-surface cue outputs
    const std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>& outputs() const noexcept { return _outputs.get(); }

protected:
    ~MonitoringOutputAvidChangeNotification() override = default;

private:
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> _outputs;
};

} // namespace Sorvane::Notification
