/*
 * Reports a newly selected speaker set by position and name, where the main-destination
 * notification passes a whole entity record.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringSelectedSpeakerSetChangeNotification : public MonitoringChangeNotification {
public:
    // Position and name are not checked against each other; the poster has to take both from the
    // same speaker set.
    MonitoringSelectedSpeakerSetChangeNotification(int position, PosterRef<std::string> name, Client* client)
        : MonitoringChangeNotification("MonitoringSelectedSpeakerSetChange", client), _position(position), _name(name)
    {
    }

    int position() const noexcept { return _position; }
    const std::string& speakerSetName() const noexcept { return _name.get(); }

protected:
    ~MonitoringSelectedSpeakerSetChangeNotification() override = default;

private:
    int _position;
    PosterRef<std::string> _name;
};

} // namespace Sorvane::Notification
