#include "update/SecureCheckUpdateRequestCommand.h"

#include "base/Logger.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"
#include "svcrypto/svcrypto_Ops.h"

#include <Poco/Exception.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <utility>

namespace Sorvane::Communication::Update::Command {

SecureCheckUpdateRequestCommand::Answer::~Answer()
{
    svcrypto::wipeString(token);
}

SecureCheckUpdateRequestCommand::SecureCheckUpdateRequestCommand(int srpid, std::string url,
                                                                 std::shared_ptr<SecureCheckUpdateValuesObject> values,
                                                                 TransferOptions options)
    : SimpleUpdateCommand(srpid, std::move(url)), _values(std::move(values)), _options(std::move(options))
{
}

std::string SecureCheckUpdateRequestCommand::shortened(const std::string& text)
{
    return text.size() > 64 ? text.substr(0, 64) + "..." : text;
}

std::optional<SecureCheckUpdateRequestCommand::Answer>
SecureCheckUpdateRequestCommand::exchange(const std::string* body, const char* tokenHeader, const char* tokenName)
{
    CurlTransfer transfer(_options);
    if (!transfer.isValid()) {
        fail(CURLE_FAILED_INIT);
        return std::nullopt;
    }
    std::string reply;
    std::string headers;
    transfer.prepareJsonRequest(url(), reply, std::chrono::seconds(3));
    transfer.addHeader("sv-client-token: " + values().clientToken());
    transfer.addHeader(std::string("sv-client-origin: ") + kClientOrigin);
    transfer.addHeader(std::string("sv-client-version: ") + SORVANE_VERSION);
    transfer.collectHeaders(headers);
    if (body != nullptr)
        transfer.setPostBody(*body);
    logLine(LogInformation, "[update/status] Send Request: %s", url().c_str());
    if (const std::int64_t failure = transfer.performChecked("[update/status]"); failure != 0) {
        svcrypto::wipeString(headers);
        fail(failure);
        return std::nullopt;
    }
    setResult(reply);

    std::optional<std::string> token = CurlTransfer::headerValue(headers, tokenHeader);
    svcrypto::wipeString(headers);
    Poco::JSON::Parser parser;
    const auto object = parser.parse(reply).extract<Poco::JSON::Object::Ptr>();
    if (object.isNull())
        throw Poco::JSON::JSONException("Reply is not an object");
    const std::string envelope = object->getValue<std::string>("envelopeData");
    logLine(LogInformation, "[update/status] Receive Envelope: %s", shortened(envelope).c_str());
    if (!token)
        throw Poco::DataFormatException(std::string("Reply without ") + tokenHeader);
    // The tokens carry key material: the log says that one came, not what it holds.
    logLine(LogInformation, "[update/status] Receive %s Token: %zu characters", tokenName, token->size());

    Answer answer;
    answer.token = std::move(*token);
    svecommon::v1::decodeBase64(envelope.data(), envelope.size(), answer.envelope);
    return answer;
}

} // namespace Sorvane::Communication::Update::Command
