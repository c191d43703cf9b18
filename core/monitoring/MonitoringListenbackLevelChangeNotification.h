/*
 * Reports the listenback level twice, as a number for calculation and as ready-made display text.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringListenbackLevelChangeNotification : public MonitoringChangeNotification {
public:
    // Number and text arrive separately and are not checked against each other, so the poster must
    // pass a matching pair.
    MonitoringListenbackLevelChangeNotification(float level, PosterRef<std::string> text, Client* client)
        : MonitoringChangeNotification("MonitoringListenbackLevelChange", client), _level(level), _text(text)
    {
    }

    // dB
    float level() const noexcept { return _level; }
    // "%.1f dB" or "N/A"
    const std::string& text() const noexcept { return _text.get(); }

protected:
    ~MonitoringListenbackLevelChangeNotification() override = default;

private:
    float _level;
    // Reached through the poster, unlike the level beside it, so only the number outlasts the
    // handler without a copy.
    PosterRef<std::string> _text;
};

} // namespace Sorvane::Notification
