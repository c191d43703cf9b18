/*
 * Pairs a client's second talkback level with its display text, so receivers can show the poster's
 * wording instead of formatting the number.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringTalkback2LevelChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringTalkback2LevelChangeNotification(float level, PosterRef<std::string> text, Client* client)
        : MonitoringChangeNotification("MonitoringTalkback2LevelChange", client), _level(level), _text(text)
    {
    }

    // dB
    float level() const noexcept { return _level; }
    // The text is supplied by the poster, not computed from the level here, so both must describe
    // the same value.
    const std::string& text() const noexcept { return _text.get(); }

protected:
    ~MonitoringTalkback2LevelChangeNotification() override = default;

private:
    float _level;
    PosterRef<std::string> _text;
};

} // namespace Sorvane::Notification
