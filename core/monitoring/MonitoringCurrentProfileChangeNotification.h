/*
 * Reports the current profile by number and name; the number is held by value, the name is reached
 * through a PosterRef.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringCurrentProfileChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringCurrentProfileChangeNotification(int id, PosterRef<std::string> name, Client* client)
        : MonitoringChangeNotification("MonitoringCurrentProfileChange", client), _id(id), _name(name)
    {
    }

    int id() const noexcept { return _id; }
    // The reference is good only during handling, whereas id() can be read for as long as the
    // notification is held.
    const std::string& profileName() const noexcept { return _name.get(); }

protected:
    ~MonitoringCurrentProfileChangeNotification() override = default;

private:
    int _id;
    PosterRef<std::string> _name;
};

} // namespace Sorvane::Notification
