#pragma once

#include "update/SecureCheckUpdateRequestCommand.h"

namespace Sorvane::Communication::Update::Command {

// Sends the unit's statements to the update service (initiate) and reads the service's answer into the session. Statuses: 2, then 0 or 100, 200.
class SecureCheckUpdateInitiateCommand : public SecureCheckUpdateRequestCommand {
public:
    SecureCheckUpdateInitiateCommand(int srpid, std::string url, std::shared_ptr<SecureCheckUpdateValuesObject> values,
         TransferOptions options = {});

    void execute() override;
    int kind() const override { return SecureCheckInitiate; }
    std::string displayName() const override { return "Secure Check Initiate"; }

protected:
    ~SecureCheckUpdateInitiateCommand() override = default;

private:
    void step();
};

} // namespace Sorvane::Communication::Update::Command
