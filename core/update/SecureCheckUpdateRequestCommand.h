#pragma once

#include "update/CurlTransfer.h"
#include "update/SecureCheckUpdateValuesObject.h"
#include "update/SimpleUpdateCommand.h"

#include "svcrypto/svcrypto_MixedBuffer.h"

#include <memory>
#include <optional>
#include <string>

namespace Sorvane::Communication::Update::Command {

// The request steps the three exchanges of a secure check share (the unit's status fetch, the service's
// initiate and commit): the service's headers with the client token, a 3-second limit, the reply's
// "envelopeData" and the answering side's token header.
// Threads: as every command.
class SecureCheckUpdateRequestCommand : public SimpleUpdateCommand {
public:
    // What an exchange brings back: the answering side's token and its envelope, decoded.
    struct Answer {
        std::string token;
        svcrypto::MixedBuffer<256> envelope;
        ~Answer();
    };

    // The value of "sv-client-origin".
    static constexpr const char* kClientOrigin = "macos";

protected:
    SecureCheckUpdateRequestCommand(int srpid, std::string url, std::shared_ptr<SecureCheckUpdateValuesObject> values,
                                    TransferOptions options);
    ~SecureCheckUpdateRequestCommand() override = default;

    // Sends the request, a POST of body when given, else a GET. A transfer failure or a status outside 2xx
    // reports 100 and gives none. The reply body becomes the result; a reply that is not a JSON object with a
    // text "envelopeData", or that lacks the token header, throws a Poco exception (600); bad base-64 throws the
    // crypto library's (601).
    std::optional<Answer> exchange(const std::string* body, const char* tokenHeader, const char* tokenName);

    SecureCheckUpdateValuesObject& values() noexcept { return *_values; }

    // At most 64 characters of a text for the log, then "..." when it was longer.
    static std::string shortened(const std::string& text);

private:
    std::shared_ptr<SecureCheckUpdateValuesObject> _values;
    TransferOptions _options;
};

} // namespace Sorvane::Communication::Update::Command
