#pragma once

#include <cstdint>

namespace Sorvane::Communication::Update {

class SimpleUpdateCommand;

// What a command's state event carries: the command that fires and its new status. Valid during delivery only.
struct SimpleUpdateCommandArgs {
    SimpleUpdateCommand& command;
    const std::uint8_t& status;
};

} // namespace Sorvane::Communication::Update
