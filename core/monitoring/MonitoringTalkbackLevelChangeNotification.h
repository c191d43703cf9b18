/*
 * Delivers a client's talkback level twice, as a number for calculation and as ready display text.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringTalkbackLevelChangeNotification : public MonitoringChangeNotification {
public:
    // No formatting happens here: for a level of -12 the poster itself passes the text -12.0 dB.
    MonitoringTalkbackLevelChangeNotification(float level, PosterRef<std::string> text, Client* client)
        : MonitoringChangeNotification("MonitoringTalkbackLevelChange", client), _level(level), _text(text)
    {
    }

    // dB
    float level() const noexcept { return _level; }
    // "%.1f dB"
    const std::string& text() const noexcept { return _text.get(); }

protected:
    ~MonitoringTalkbackLevelChangeNotification() override = default;

private:
    float _level;
    PosterRef<std::string> _text;
};

} // namespace Sorvane::Notification
