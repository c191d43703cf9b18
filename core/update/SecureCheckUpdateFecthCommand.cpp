#include "update/SecureCheckUpdateFecthCommand.h"

#include <utility>

namespace Sorvane::Communication::Update::Command {

SecureCheckUpdateFecthCommand::SecureCheckUpdateFecthCommand(int srpid, std::string url,
                                                             std::shared_ptr<SecureCheckUpdateValuesObject> values,
                                                             TransferOptions options)
    : SecureCheckUpdateRequestCommand(srpid, std::move(url), std::move(values), std::move(options))
{
}

void SecureCheckUpdateFecthCommand::execute()
{
    run("[update/status]", [this] { step(); });
}

void SecureCheckUpdateFecthCommand::step()
{
    sveclient::IStatusUpdateSession& session = values().session();
    std::string clientToken;
    session.initiate(clientToken);
    values().setClientToken(std::move(clientToken));
    const auto answer = exchange(nullptr, "sv-machine-token", "machine");
    if (!answer)
        return;
    values().setMachineToken(answer->token);
    session.readInitiateReply(answer->token, answer->envelope.span());
    session.reset();
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
