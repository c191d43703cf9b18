/*
 * Announces a changed source selection on the cue outputs and hands over the complete list through
 * a PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

// No index says which output changed, so an observer compares the list with its own copy or
// refreshes all four.
class MonitoringOutputAvidSourcesSelectionChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringOutputAvidSourcesSelectionChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> outputs, Client* client)
        : MonitoringChangeNotification("MonitoringOutputAvidSourcesSelectionChange", client), _outputs(outputs)
    {
    }

    // the four cue outputs
    const std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>& outputs() const noexcept { return _outputs.get(); }

protected:
    ~MonitoringOutputAvidSourcesSelectionChangeNotification() override = default;

private:
    // Refers to the poster's list, so holding on to the notification does not preserve the
    // outputs.
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> _outputs;
};

} // namespace Sorvane::Notification
