/*
 * Announces a client's new solo, mute or noise state together with the channels it applies to.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "monitoring/MonitoringRecords.h"
#include "base/PosterRef.h"

namespace Sorvane::Notification {

class MonitoringSpeakerFunctionChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringSpeakerFunctionChangeNotification(PosterRef<Sorvane::Communication::Monitoring::SpeakerFunctionState> state, Client* client)
        : MonitoringChangeNotification("MonitoringSpeakerFunctionChangeNotification", client), _state(state)
    {
    }

    // Read channels as a bit mask: with mode 1 and channels 5, bits 0 and 2 are set, so channels 0
    // and 2 are muted.
    const Sorvane::Communication::Monitoring::SpeakerFunctionState& state() const noexcept { return _state.get(); }

protected:
    ~MonitoringSpeakerFunctionChangeNotification() override = default;

private:
    PosterRef<Sorvane::Communication::Monitoring::SpeakerFunctionState> _state;
};

} // namespace Sorvane::Notification
