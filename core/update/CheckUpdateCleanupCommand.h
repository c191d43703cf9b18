#pragma once

#include "update/SimpleUpdateCommand.h"

namespace Sorvane::Communication::Update::Command {

// Removes a unit's cached update-check document once an update has used it. Statuses: 2, 200.
class CheckUpdateCleanupCommand : public SimpleUpdateCommand {
public:
    // cachePath: absolute.
    CheckUpdateCleanupCommand(int srpid, std::string cachePath);

    void execute() override;
    int kind() const override { return Cleanup; }
    std::string displayName() const override { return "Cleanup"; }

protected:
    ~CheckUpdateCleanupCommand() override = default;

private:
    std::string _cachePath;
};

} // namespace Sorvane::Communication::Update::Command
