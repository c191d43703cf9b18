#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

// The volume changed (or a term of the displayed volume did).
class MonitoringVolumeChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringVolumeChangeNotification(float volume, PosterRef<std::string> text, Client* client)
        : MonitoringChangeNotification("MonitoringVolumeChange", client), _volume(volume), _text(text)
    {
    }

    // dB
    float volume() const noexcept { return _volume; }
    // display text
    const std::string& text() const noexcept { return _text.get(); }

protected:
    ~MonitoringVolumeChangeNotification() override = default;

private:
    float _volume;
    PosterRef<std::string> _text;
};

} // namespace Sorvane::Notification
