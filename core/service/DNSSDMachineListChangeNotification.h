#pragma once

#include "unit/Machine.h"

#include <Poco/Notification.h>

#include <string>
#include <utility>
#include <vector>

namespace Sorvane::Notification {

// The discovery published its list of units; the notification holds its own copy.
class DNSSDMachineListChangeNotification : public Poco::Notification {
public:
    using Machines = std::vector<Sorvane::Communication::Network::Machine>;

    explicit DNSSDMachineListChangeNotification(Machines machines) : _machines(std::move(machines)) {}
    const Machines& machines() const noexcept { return _machines; }
    std::string name() const override { return "DNSSDMachineListChange"; }

protected:
    ~DNSSDMachineListChangeNotification() override = default;

private:
    Machines _machines;
};

} // namespace Sorvane::Notification
