#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Notification {

// A connection status of the USB remote gateway's socket.
class USBRemoteConnexionChangeNotification : public Poco::Notification {
public:
    explicit USBRemoteConnexionChangeNotification(std::uint8_t status) noexcept : _status(status) {}
    std::uint8_t status() const noexcept { return _status; }
    std::string name() const override { return "USBRemoteConnexionChange code " + std::to_string(_status); }

protected:
    ~USBRemoteConnexionChangeNotification() override = default;

private:
    std::uint8_t _status;
};

} // namespace Sorvane::Notification
