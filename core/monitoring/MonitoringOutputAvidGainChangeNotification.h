/*
 * Reports a new gain for a single cue output, so observers can update one output without going
 * through the whole list.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringOutputAvidGainChangeNotification : public MonitoringChangeNotification {
public:
    // The index is stored unchecked, so the poster must keep it within 0 to 3, and must pass text
    // that matches the gain.
    MonitoringOutputAvidGainChangeNotification(int index, float gain, PosterRef<std::string> text, Client* client)
        : MonitoringChangeNotification("MonitoringOutputAvidGainChange", client), _index(index), _gain(gain), _text(text)
    {
    }

    // cue output 0 to 3
    int index() const noexcept { return _index; }
    // dB
    float gain() const noexcept { return _gain; }
    // "%.1f dB"
    const std::string& text() const noexcept { return _text.get(); }

protected:
    ~MonitoringOutputAvidGainChangeNotification() override = default;

private:
    int _index;
    float _gain;
    PosterRef<std::string> _text;
};

} // namespace Sorvane::Notification
