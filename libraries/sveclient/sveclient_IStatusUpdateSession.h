#pragma once
// What the update commands use of the status update session. One thread at a time (the thread of the command
// that owns the session). Every read or write step first checks the session's own expiry ("SVESession expired").

#include "svecommon/svecommon_StatusRecord.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sveclient {

class IStatusUpdateSession {
public:
    // state()
    static constexpr std::int32_t Idle = 0;
    static constexpr std::int32_t RequestOut = 1;
    static constexpr std::int32_t CommitOut = 2;

    virtual ~IStatusUpdateSession() = default;

    virtual const svcrypto::Identifier& identifier() const = 0;
    virtual std::int32_t state() const = 0;
    // Expiry mode 1: the expiry time plus the margin; mode 2: the current endpoint's; otherwise 0.
    virtual std::int64_t expiresAt() const = 0;
    // Mode 1: that time lies before now; mode 2: the current endpoint's answer; otherwise false.
    virtual bool isExpired() const = 0;

    // A new request: its token into token.
    virtual void initiate(std::string& token) = 0;
    // The reply to it (the peer's token and cipher data): its elements go into the fetched map.
    virtual void readInitiateReply(std::string_view token, svcrypto::ByteRange cipherData) = 0;
    // Ends the exchange: no endpoint, state 0, a fresh expiry time.
    virtual void reset() = 0;
    // A new request, its token into token, and the commit document of the fetched elements into commitDocument.
    virtual void initiateCommit(std::string& token, std::string& commitDocument) = 0;
    // The reply to that request: its elements go into the maps by kind.
    virtual void readCommitReply(std::string_view token, svcrypto::ByteRange cipherData) = 0;
    // Keeps the endpoint's key material, then ends the exchange like reset.
    virtual void suspend() = 0;
    // A query-reply endpoint on the peer's token; its own token into localToken.
    virtual void resume(std::string_view token, std::string& localToken) = 0;
    // The elements of every map, enciphered for the peer's token, into out.
    virtual void writeReply(std::string_view token, svcrypto::MixedBuffer<256>& out) = 0;
    // The peer's answer on the query-reply endpoint: its elements go into the maps by kind.
    virtual void readQuery(std::string_view token, svcrypto::ByteRange cipherData) = 0;
    // As reset.
    virtual void close() = 0;
    // The records of the elements held, latest step first: committing, responding, initiating, targets, fetched
    // (each map by identifier text). The status document of a check is the text of the first committing record.
    virtual void exportElements(std::vector<svecommon::StatusRecord>& out) const = 0;
    // The elements held, enciphered under the session cache key, into out.
    virtual void save(svcrypto::MixedBuffer<256>& out) const = 0;
    // Takes in the elements of a saved blob; SVEClientException "Element '%s' already in session" when one is
    // held already (then nothing is taken).
    virtual void load(svcrypto::ByteRange blob) = 0;
};

} // namespace sveclient
