#pragma once
// The client side of the secure status check: issues the tokens that start each exchange with the unit and the
// update service, reads their enciphered answers into status elements, keeps those elements by identifier, writes
// the elements that go back, and saves or restores them as an enciphered blob. A received element whose sealed
// record does not open refuses the whole answer, and nothing of that answer is kept.
//
// With the update commands: fetch = initiate, GET to the unit, readInitiateReply, reset; initiate = initiateCommit,
// POST initiate, readCommitReply, suspend; commit = resume, writeReply, POST commit, readQuery, close, then
// exportElements gives the status document. One thread at a time.

#include "sveclient/sveclient_IStatusUpdateSession.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeReaderFactory_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_Ref.h"
#include "svenvelope/svenvelope_SVESession.h"

#include "svcrypto/svcrypto_ECDHContextState.h"

#include <array>
#include <unordered_map>

namespace sveclient {

class StatusUpdateSession final : public svenvelope::SVESession, public IStatusUpdateSession {
public:
    // The session runs on its own timer (expiry mode 1) with a margin of 10 seconds.
    StatusUpdateSession(const svcrypto::Identifier& identifier, std::int64_t lifetime);
    ~StatusUpdateSession() override;

    const svcrypto::Identifier& identifier() const override { return SVESession::identifier(); }
    std::int32_t state() const override { return state_; }
    std::int64_t expiresAt() const override;
    bool isExpired() const override;
    void initiate(std::string& token) override;
    void readInitiateReply(std::string_view token, svcrypto::ByteRange cipherData) override;
    void reset() override;
    void initiateCommit(std::string& token, std::string& commitDocument) override;
    void readCommitReply(std::string_view token, svcrypto::ByteRange cipherData) override;
    void suspend() override;
    void resume(std::string_view token, std::string& localToken) override;
    void writeReply(std::string_view token, svcrypto::MixedBuffer<256>& out) override;
    void readQuery(std::string_view token, svcrypto::ByteRange cipherData) override;
    void close() override;
    void exportElements(std::vector<svecommon::StatusRecord>& out) const override;
    void save(svcrypto::MixedBuffer<256>& out) const override;
    void load(svcrypto::ByteRange blob) override;

    // The key material kept by the last suspend.
    const svcrypto::ECDHContextState& savedState() const noexcept { return saved_; }
    // How many elements each map holds: fetched, targets, initiating, committing, responding.
    std::array<std::size_t, 5> mapSizes() const noexcept;

private:
    using Element = svecommon::v1::StatusEnvelopeElement_v1;
    using ElementMap = std::unordered_map<svcrypto::Identifier, svenvelope::Ref<Element>>;
    enum Map : std::size_t { Fetched, Targets, Initiating, Committing, Responding, MapCount };
    enum class Routing { Fetched, ByKind, Load };

    svenvelope::SVERequest& request() const;
    void readReply(std::string_view token, svcrypto::ByteRange cipherData, Routing routing);
    svenvelope::SVEQueryReply& queryReply() const;
    // Checks every element, then puts all of them into their maps at once.
    void take(svenvelope::ElementList& elements, Routing routing);
    // Every element held, map by map, each map in identifier-text order.
    svenvelope::ElementList held() const;
    // The elements of one map in identifier-text order.
    std::vector<Element*> ordered(Map map) const;
    void end() noexcept;

    std::int32_t state_ = Idle;
    svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1> writer_;
    svenvelope::Ref<svecommon::v1::StatusEnvelopeReaderFactory_v1> reader_;
    svcrypto::ECDHContextState saved_;
    std::array<ElementMap, MapCount> maps_;
};

} // namespace sveclient
