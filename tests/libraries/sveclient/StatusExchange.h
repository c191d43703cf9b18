#pragma once

// One client session with a test unit and a test update service, step by step as the update commands run it.

#include "sveclient/sveclient_StatusUpdateSession.h"

#include "UnitStatusPeer.h"
#include "UpdateServicePeer.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <string>
#include <string_view>

namespace StatusTest {

inline svcrypto::MixedBuffer<256> decoded(std::string_view base64)
{
    svcrypto::MixedBuffer<256> bytes;
    svecommon::v1::decodeBase64(base64.data(), base64.size(), bytes);
    return bytes;
}

inline std::string base64(std::string_view text)
{
    std::string out;
    svcrypto::base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
    return out;
}

inline std::string base64(const svcrypto::MixedBuffer<256>& bytes) { return base64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())); }

inline constexpr const char* Statement = R"({"srpid":1234,"version":"2.1.0"})";

// The test service's document: it names the statement it was made for.
inline std::string documentFor(std::string_view statement) { return "{\"targetFor\":" + std::string(statement) + "}"; }

struct StatusExchange {
    StatusPeers::UnitStatusPeer unit{Statement};
    StatusPeers::UpdateServicePeer service{documentFor};
    sveclient::StatusUpdateSession session{svcrypto::Identifier::generate(), 60};
    std::string clientToken;
    std::string serverToken;

    // The unit's answer to a fresh request of the session.
    StatusPeers::Answer askUnit()
    {
        session.initiate(clientToken);
        return unit.answer(clientToken);
    }
    void fetch()
    {
        const StatusPeers::Answer answer = askUnit();
        session.readInitiateReply(answer.token, decoded(answer.envelopeData).span());
        session.reset();
    }
    // The service's answer to the session's commit document.
    StatusPeers::Answer askInitiate()
    {
        std::string document;
        session.initiateCommit(clientToken, document);
        return service.initiate(clientToken, base64(document));
    }
    void initiate()
    {
        const StatusPeers::Answer answer = askInitiate();
        session.readCommitReply(answer.token, decoded(answer.envelopeData).span());
        session.suspend();
        serverToken = answer.token;
    }
    StatusPeers::Answer askCommit()
    {
        session.resume(serverToken, clientToken);
        svcrypto::MixedBuffer<256> reply;
        session.writeReply(serverToken, reply);
        return service.commit(clientToken, base64(reply));
    }
    void commit()
    {
        const StatusPeers::Answer answer = askCommit();
        session.readQuery(answer.token, decoded(answer.envelopeData).span());
        session.close();
    }
    // The status document: the text of the first record.
    std::string document() const
    {
        std::vector<svecommon::StatusRecord> records;
        session.exportElements(records);
        return records.empty() ? std::string() : std::string(records.front().text());
    }
};

} // namespace StatusTest
