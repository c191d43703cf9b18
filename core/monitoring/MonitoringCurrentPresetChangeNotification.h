/*
 * Reports the current preset by number and name, with a flag for loading. Number and flag are held
 * by value, while the name is reached through a PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringCurrentPresetChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringCurrentPresetChangeNotification(int id, PosterRef<std::string> name, bool isLoading, Client* client)
        : MonitoringChangeNotification("MonitoringCurrentPresetChange", client), _id(id), _name(name), _loading(isLoading)
    {
    }

    // -1 for none
    int id() const noexcept { return _id; }
    // With id -1 there is no preset, so test id() before relying on this text; copy it to keep it.
    const std::string& presetName() const noexcept { return _name.get(); }
    bool isLoading() const noexcept { return _loading; }

protected:
    ~MonitoringCurrentPresetChangeNotification() override = default;

private:
    int _id;
    PosterRef<std::string> _name;
    bool _loading;
};

} // namespace Sorvane::Notification
