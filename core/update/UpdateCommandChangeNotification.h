#pragma once

#include "update/SimpleUpdateCommand.h"

#include <Poco/AutoPtr.h>
#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Notification {

// An update command changed its status (0: done without error). Posted on the thread that fired the status;
// holds a reference to the command, so the command stays valid while the notification is delivered.
class UpdateCommandChangeNotification : public Poco::Notification {
public:
    using Command = Sorvane::Communication::Update::SimpleUpdateCommand;

    UpdateCommandChangeNotification(std::uint8_t status, Command* command);

    std::uint8_t status() const noexcept { return _status; }
    Command* command() const noexcept { return _command.get(); }

    // "UpdateOperationChange (<display name>) code <status> (#<srpid>)"
    std::string name() const override;

protected:
    ~UpdateCommandChangeNotification() override = default;

private:
    std::uint8_t _status;
    mutable Poco::AutoPtr<Command> _command;
};

} // namespace Sorvane::Notification
