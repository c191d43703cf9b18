#include "update/SecureCheckUpdateInitiateCommand.h"

#include "svcrypto/svcrypto_Ops.h"

#include <utility>

namespace Sorvane::Communication::Update::Command {

SecureCheckUpdateInitiateCommand::SecureCheckUpdateInitiateCommand(int srpid, std::string url,
                                                                   std::shared_ptr<SecureCheckUpdateValuesObject> values,
                                                                   TransferOptions options)
    : SecureCheckUpdateRequestCommand(srpid, std::move(url), std::move(values), std::move(options))
{
}

void SecureCheckUpdateInitiateCommand::execute()
{
    run("[update/status]", [this] { step(); });
}

void SecureCheckUpdateInitiateCommand::step()
{
    sveclient::IStatusUpdateSession& session = values().session();
    std::string clientToken;
    std::string document;
    session.initiateCommit(clientToken, document);
    values().setClientToken(std::move(clientToken));
    std::string encoded;
    svcrypto::base64Encode(reinterpret_cast<const std::uint8_t*>(document.data()), document.size(), encoded);
    svcrypto::wipeString(document);
    const std::string body = "{\"initiateData\":\"" + encoded + "\"}";
    const auto answer = exchange(&body, "sv-server-token", "server");
    if (!answer)
        return;
    values().setServerToken(answer->token);
    session.readCommitReply(answer->token, answer->envelope.span());
    session.suspend();
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
