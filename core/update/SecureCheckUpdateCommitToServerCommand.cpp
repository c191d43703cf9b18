/*
 * Sends the commit message of a session and keeps the status document that comes back. The step
 * resumes the session with the stored server token, posts the commit as base64 in JSON, reads the
 * answer under its new token and caches the first exported record. Session, tokens and cache path
 * come from the shared values object, so the server token must be in place before execute.
 */
#include "update/SecureCheckUpdateCommitToServerCommand.h"

#include "base/FileSystem.h"
#include "base/Logger.h"

#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <Poco/Exception.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Sorvane::Communication::Update::Command {

SecureCheckUpdateCommitToServerCommand::SecureCheckUpdateCommitToServerCommand(
    int srpid, std::string url, std::shared_ptr<SecureCheckUpdateValuesObject> values, TransferOptions options)
    : SecureCheckUpdateRequestCommand(srpid, std::move(url), std::move(values), std::move(options))
{
}

void SecureCheckUpdateCommitToServerCommand::execute()
{
    run("[update/status]", [this] { step(); });
}

void SecureCheckUpdateCommitToServerCommand::step()
{
    sveclient::IStatusUpdateSession& session = values().session();
    std::string clientToken;
    session.resume(values().serverToken(), clientToken);
    values().setClientToken(std::move(clientToken));
    std::string encoded;
    {
        svcrypto::MixedBuffer<256> commit;
        session.writeReply(values().serverToken(), commit);
        svcrypto::base64Encode(commit.data(), commit.size(), encoded);
    }
    // Base64 text holds no quotes or backslashes, so it can go into the JSON without escaping.
    const std::string body = "{\"envelopeData\":\"" + encoded + "\"}";
    const auto answer = exchange(&body, "sv-server-token", "server");
    if (!answer)
        return;
    values().setServerToken(answer->token);
    session.readQuery(answer->token, answer->envelope.span());
    session.close();

    std::vector<svecommon::StatusRecord> records;
    session.exportElements(records);
    if (records.empty())
        throw std::runtime_error("The commit reply holds no status document");
    const std::string document(records.front().text());
    // Only a document the update flow can read later is kept.
    Poco::JSON::Parser parser;
    // Checked before the result is set or the file written, so an unreadable document throws while
    // an earlier cached one is still intact.
    if (parser.parse(document).extract<Poco::JSON::Object::Ptr>().isNull())
        throw Poco::JSON::JSONException("The status document is not an object");
    setResult(document);
    std::istringstream text(document);
    using Network::FileSystem;
    // A short or failed write is only logged: the document is already held as the result, so the
    // command still succeeds.
    if (FileSystem::instance().writeFile(text, values().cachePath(), Network::FolderKind::None) !=
        static_cast<std::int64_t>(document.size()))
        logLine(LogError, "[update/status] Cannot keep the status document in %s", values().cachePath().c_str());
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
