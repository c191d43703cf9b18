/*
 * Reports the current snapshot by number and name, in the same shape as the profile notification
 * but as a type of its own.
 */
#pragma once

#include "monitoring/MonitoringChangeNotification.h"
#include "base/PosterRef.h"

#include <string>

namespace Sorvane::Notification {

class MonitoringCurrentSnapshotChangeNotification : public MonitoringChangeNotification {
public:
    MonitoringCurrentSnapshotChangeNotification(int id, PosterRef<std::string> name, Client* client)
        : MonitoringChangeNotification("MonitoringCurrentSnapshotChange", client), _id(id), _name(name)
    {
    }

    int id() const noexcept { return _id; }
    // Copy the text to keep it beyond the handler; the number from id() is a plain value and needs
    // no such care.
    const std::string& snapshotName() const noexcept { return _name.get(); }

protected:
    ~MonitoringCurrentSnapshotChangeNotification() override = default;

private:
    int _id;
    PosterRef<std::string> _name;
};

} // namespace Sorvane::Notification
