#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Network {
class SocketClient;
}

namespace Sorvane::Notification {

// A status report of a socket client (a SocketClient status code), posted by the Application. The client belongs
// to the Application and is valid only while the notification is delivered.
class ConnexionChangeNotification : public Poco::Notification {
public:
    using Client = Sorvane::Communication::Network::SocketClient;

    ConnexionChangeNotification(std::uint8_t status, Client* client) noexcept : _status(status), _client(client) {}

    std::uint8_t status() const noexcept { return _status; }
    Client* client() const noexcept { return _client; }

    // "ConnexionChange code <status> (<host>:<port>/<identifier>)".
    std::string name() const override;

protected:
    ~ConnexionChangeNotification() override = default;

private:
    std::uint8_t _status;
    Client* _client;
};

} // namespace Sorvane::Notification
