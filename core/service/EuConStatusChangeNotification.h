#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {
class EuConGateway;
}

namespace Sorvane::Notification {

// The control-surface gateway was started or stopped; carries its result code and the gateway (owned by the
// Application, which outlives every notification).
class EuConStatusChangeNotification : public Poco::Notification {
public:
    using Gateway = Sorvane::Communication::Hardware::EuCon::EuConGateway;

    EuConStatusChangeNotification(std::uint8_t status, const Gateway* gateway) noexcept
        : _status(status), _gateway(gateway)
    {
    }
    std::uint8_t status() const noexcept { return _status; }
    const Gateway* gateway() const noexcept { return _gateway; }
    std::string name() const override { return "EuConStatusChange"; }

protected:
    ~EuConStatusChangeNotification() override = default;

private:
    std::uint8_t _status;
    const Gateway* _gateway;
};

} // namespace Sorvane::Notification
