#pragma once

#include "update/CurlTransfer.h"
#include "update/SimpleUpdateCommand.h"

namespace Sorvane::Communication::Update::Command {

// Asks the unit to restart: POST {"reboot": true}. Statuses: 2; 0 on a 2xx reply, else 100 with the libcurl code
// or the HTTP status; 200 last.
// Threads: execute on one thread; cancel from any.
class MachineRebootCommand : public SimpleUpdateCommand {
public:
    MachineRebootCommand(int srpid, std::string url, TransferOptions options = {});

    void execute() override;
    int kind() const override { return Reboot; }
    std::string displayName() const override { return "Reboot"; }

protected:
    ~MachineRebootCommand() override = default;

private:
    void reboot();

    TransferOptions _options;
};

} // namespace Sorvane::Communication::Update::Command
