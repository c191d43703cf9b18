/*
 * Announces a client's list of mixbus outputs, complete with talkback flags and the source
 * positions routed to each output.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

class MonitoringSetupOutputsChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSetupOutputsChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> outputs, Client* client)
        : MonitoringChangeNotification("MonitoringSetupOutputsChange", client), _outputs(outputs)
    {
    }

    // Two outputs that differ in routing or talkback flags still compare equal, so read those
    // fields directly instead of relying on ==.
    const std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>& outputs() const noexcept { return _outputs.get(); }

protected:
    ~MonitoringSetupOutputsChangeNotification() override = default;

private:
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> _outputs;
};

} // namespace Sorvane::Notification
