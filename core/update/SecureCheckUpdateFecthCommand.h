#pragma once

#include "update/SecureCheckUpdateRequestCommand.h"

namespace Sorvane::Communication::Update::Command {

// Asks the unit for its signed status: a GET of the status fetch with a new client token; the unit's envelope and machine token go to the session. Statuses: 2, then 0 or 100, 200.
class SecureCheckUpdateFecthCommand : public SecureCheckUpdateRequestCommand {
public:
    SecureCheckUpdateFecthCommand(int srpid, std::string url, std::shared_ptr<SecureCheckUpdateValuesObject> values,
         TransferOptions options = {});

    void execute() override;
    int kind() const override { return SecureCheckFetch; }
    std::string displayName() const override { return "Secure Check Fetch Machine"; }

protected:
    ~SecureCheckUpdateFecthCommand() override = default;

private:
    void step();
};

} // namespace Sorvane::Communication::Update::Command
