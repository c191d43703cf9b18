#pragma once

#include <memory>

namespace Sorvane::Communication::Monitoring {

class AbstractMonitoringClient;
class AbstractAdvancedMonitoringClient;

// Hands out the client that currently talks to the unit, so that components below the service facade (the
// hardware bridges) reach it without knowing who owns it. Callable from any thread; the handle keeps the client
// alive while it is held, so drop it after the call.
class MonitoringClientProvider {
public:
    // Null when no client exists.
    virtual std::shared_ptr<AbstractMonitoringClient> currentMonitoringClient() const = 0;
    // Null as well when the current client lacks the advanced interface (telnet).
    virtual std::shared_ptr<AbstractAdvancedMonitoringClient> advancedMonitoringClient() const = 0;

protected:
    // Never deleted through this interface: its owner outlives its users.
    ~MonitoringClientProvider() = default;
};

} // namespace Sorvane::Communication::Monitoring
