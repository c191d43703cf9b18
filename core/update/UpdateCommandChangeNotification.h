#pragma once

#include "update/SimpleUpdateCommand.h"

#include <Poco/AutoPtr.h>
#include <Poco/Notification.h>

#include <cstdint>
#include <string>

namespace Sorvane::Notification {

// A step of a software update changed its status (0: done without error). Posted on the command's thread.
class UpdateCommandChangeNotification : public Poco::Notification {
public:
    using Command = Sorvane::Communication::Update::SimpleUpdateCommand;

    UpdateCommandChangeNotification(std::uint8_t status, Command* command);

    std::uint8_t status() const noexcept { return _status; }
    Command* command() const noexcept { return _command.get(); }

    std::string name() const override;

protected:
    ~UpdateCommandChangeNotification() override = default;

private:
    std::uint8_t _status;
    mutable Poco::AutoPtr<Command> _command;
};

} // namespace Sorvane::Notification
