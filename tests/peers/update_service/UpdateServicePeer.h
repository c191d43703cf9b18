#pragma once
// The update service's side of the secure status check, for fake servers and tests.
//
// initiate (client token, "initiateData"): reads the commit document (one entry per unit statement the client
// signs for: value, identifier, public key), answers each with an "initiating" element that the service signs and
// seals for the client's session, and keeps its exchange key for the commit.
// commit (client token, "envelopeData"): deciphers the client's elements with that key, checks that every unit
// statement is signed by the key announced at initiate and that every initiating element came back unchanged,
// then answers with one "committing" element per unit whose signed data is the status document for it.
// Thread-safe: a fake HTTPS server may call it from any thread.

#include "StatusPeerSupport.h"

#include "svcrypto/svcrypto_ECDHContextState.h"
#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_PKey.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace StatusPeers {

class UpdateServicePeer {
public:
    enum class Step { Initiate, Commit };
    // The status document for a unit, from the statement it signed.
    using DocumentFor = std::function<std::string(std::string_view statement)>;
    // Scripting: changes the elements of an answer before they are enciphered.
    using AnswerEditor = std::function<void(Step step, svenvelope::ElementList& elements)>;

    static constexpr std::size_t MaxEntries = 64;
    static constexpr std::size_t MaxPendingSessions = 256;

    explicit UpdateServicePeer(DocumentFor document);
    ~UpdateServicePeer();

    // Each raises StatusPeerError with the reason when it refuses the request.
    Answer initiate(std::string_view clientToken, std::string_view initiateData);
    Answer commit(std::string_view clientToken, std::string_view envelopeData);

    void setAnswerEditor(AnswerEditor editor);
    // Sessions initiated and not yet committed.
    std::size_t pendingSessions() const;
    // The SubjectPublicKeyInfo of the service's signing key.
    const svcrypto::MixedBuffer<256>& publicKey() const noexcept { return publicKey_; }

private:
    struct Source {
        std::uint32_t value = 0;
        svcrypto::Identifier identifier;
        svcrypto::MixedBuffer<256> publicKey;
        svcrypto::PKey verifier;
        svcrypto::Identifier challenge;
    };
    struct Pending {
        svcrypto::ECDHContextState state;
        std::vector<Source> sources;
        std::uint64_t order = 0;
    };

    std::vector<Source> readCommitDocument(std::string_view initiateData) const;
    svenvelope::Ref<Element> answerElement(std::uint32_t kind, const Source& source, const svcrypto::Identifier& session,
                                           std::string_view data) const;
    void keep(const svcrypto::Identifier& session, Pending pending);

    mutable std::mutex mutex_;
    DocumentFor document_;
    AnswerEditor editor_;
    svcrypto::Identifier identifier_;
    svcrypto::PKey key_;
    svcrypto::MixedBuffer<256> publicKey_;
    std::unordered_map<svcrypto::Identifier, Pending> pending_;
    std::uint64_t order_ = 0;
};

} // namespace StatusPeers
