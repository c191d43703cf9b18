#pragma once

#include <Poco/Notification.h>

#include <string>

namespace Sorvane::Communication::Monitoring {
class AbstractMonitoringClient;
}

namespace Sorvane::Notification {

// Base of every Monitoring<Quantity>ChangeNotification: the posting client and the name stem.
// Created and posted on the poster's thread and delivered synchronously there; payloads that point into the
// poster's state are valid only while an observer handles the notification, so observers copy what they keep.
class MonitoringChangeNotification : public Poco::Notification {
public:
    using Client = Sorvane::Communication::Monitoring::AbstractMonitoringClient;

    // The posting client; null only for the notifications that carry none.
    Client* client() const noexcept { return _client; }

    // The stem followed by " (#<srpid of the client>)"; the bare stem when there is no client.
    std::string name() const override;

protected:
    MonitoringChangeNotification(const char* stem, Client* client) noexcept : _stem(stem), _client(client) {}
    ~MonitoringChangeNotification() override = default;

private:
    const char* _stem;
    Client* _client;
};

} // namespace Sorvane::Notification
