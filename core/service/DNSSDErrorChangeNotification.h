#pragma once

#include <Poco/Notification.h>

#include <string>

namespace Sorvane::Notification {

// Browsing or resolving failed with a DNS-SD error code.
class DNSSDErrorChangeNotification : public Poco::Notification {
public:
    explicit DNSSDErrorChangeNotification(int code) noexcept : _code(code) {}
    int code() const noexcept { return _code; }
    std::string name() const override { return "DNSSDErrorChangeNotification code " + std::to_string(_code); }

protected:
    ~DNSSDErrorChangeNotification() override = default;

private:
    int _code;
};

} // namespace Sorvane::Notification
