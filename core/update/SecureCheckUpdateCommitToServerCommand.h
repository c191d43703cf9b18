#pragma once

#include "update/SecureCheckUpdateRequestCommand.h"

namespace Sorvane::Communication::Update::Command {

// Commits the exchange with the update service and keeps the status document it answers with, as the result and in the unit's cache file. Statuses: 2, then 0 or 100, 200.
class SecureCheckUpdateCommitToServerCommand : public SecureCheckUpdateRequestCommand {
public:
    SecureCheckUpdateCommitToServerCommand(int srpid, std::string url, std::shared_ptr<SecureCheckUpdateValuesObject> values,
         TransferOptions options = {});

    void execute() override;
    int kind() const override { return SecureCheckCommit; }
    std::string displayName() const override { return "Secure Check Commit to Server"; }

protected:
    ~SecureCheckUpdateCommitToServerCommand() override = default;

private:
    void step();
};

} // namespace Sorvane::Communication::Update::Command
