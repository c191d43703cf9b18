#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Monitoring {
class AbstractMonitoringClient;
}

namespace Sorvane::Notification {

// A monitoring client read the unit's identity (status 1) or reports another initialization status.
// The client is valid only while the notification is delivered.
class MonitoringInitializationChangeNotification : public Poco::Notification {
public:
    using Client = Sorvane::Communication::Monitoring::AbstractMonitoringClient;

    MonitoringInitializationChangeNotification(std::uint8_t status, Client* client) noexcept
        : _status(status), _client(client)
    {
    }
    std::uint8_t status() const noexcept { return _status; }
    Client* client() const noexcept { return _client; }
    // "MonitoringInitializationChange code <status> (#<srpid>)".
    std::string name() const override;

protected:
    ~MonitoringInitializationChangeNotification() override = default;

private:
    std::uint8_t _status;
    Client* _client;
};

} // namespace Sorvane::Notification
