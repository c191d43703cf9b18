#pragma once

#include <Poco/Notification.h>

#include <cstdint>
#include <string>
#include <utility>

namespace Sorvane::Notification {

// A copy of one status report of the backup manager, with the unit it is for.
class BackupManagerStatusChangeNotification : public Poco::Notification {
public:
    BackupManagerStatusChangeNotification(std::int32_t state, float progress, std::string message,
                                          std::int32_t srpid = 0)
        : _state(state), _progress(progress), _message(std::move(message)), _srpid(srpid)
    {
    }
    std::int32_t state() const noexcept { return _state; }
    float progress() const noexcept { return _progress; }
    const std::string& message() const noexcept { return _message; }
    std::int32_t srpid() const noexcept { return _srpid; }
    // "BackupManagerStatusChange code <state> (<progress>)".
    std::string name() const override;

protected:
    ~BackupManagerStatusChangeNotification() override = default;

private:
    std::int32_t _state;
    float _progress;
    std::string _message;
    std::int32_t _srpid;
};

} // namespace Sorvane::Notification
