#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Notification {

// The USB remote identified itself (0) or is gone (100).
class USBRemoteMIDIStatusChangeNotification : public Poco::Notification {
public:
    explicit USBRemoteMIDIStatusChangeNotification(std::uint8_t status) noexcept : _status(status) {}
    std::uint8_t status() const noexcept { return _status; }
    std::string name() const override { return "USBRemoteMIDIStatusChange"; }

protected:
    ~USBRemoteMIDIStatusChangeNotification() override = default;

private:
    std::uint8_t _status;
};

} // namespace Sorvane::Notification
