/*
 * Announces changed output routing and hands observers the complete output list through a
 * PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

#include <vector>

namespace Sorvane::Notification {

// The routing of the outputs changed.
class MonitoringOutputChangeNotification : public MonitoringChangeNotification {
public:
    // The list has the same type as in the two cue-output notifications, so the compiler does not
    // catch a poster that passes the wrong one.
    MonitoringOutputChangeNotification(PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> outputs, Client* client)
        : MonitoringChangeNotification("MonitoringOutputChange", client), _outputs(outputs)
    {
    }

    // Valid during handling only; copy the vector to keep it.
    const std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>& outputs() const noexcept { return _outputs.get(); }

protected:
    ~MonitoringOutputChangeNotification() override = default;

private:
    PosterRef<std::vector<Sorvane::Communication::Monitoring::MonitoringOutput>> _outputs;
};

} // namespace Sorvane::Notification
