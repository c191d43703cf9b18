#pragma once
// The unit's side of the status fetch: given the client's token, the unit signs its status statement with its
// element key, seals it as a "fetching" element for the client's session and sends it enciphered for that token,
// with its own token (the machine token). Thread-safe: a fake HTTP server may call it from any thread.

#include "StatusPeerSupport.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_PKey.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace StatusPeers {

class UnitStatusPeer {
public:
    // Scripting: changes the elements of an answer before they are enciphered.
    using AnswerEditor = std::function<void(svenvelope::ElementList& elements)>;

    // statement: what the unit says about itself, the text the service later reads ("srpid", "version", ...).
    explicit UnitStatusPeer(std::string statement, std::uint32_t value = 1);

    // The answer to the status fetch. StatusPeerError for an unreadable client token.
    Answer answer(std::string_view clientToken) const;

    void setAnswerEditor(AnswerEditor editor);
    const svcrypto::Identifier& identifier() const noexcept { return identifier_; }
    // The SubjectPublicKeyInfo of the unit's element key.
    const svcrypto::MixedBuffer<256>& publicKey() const noexcept { return publicKey_; }

private:
    mutable std::mutex mutex_;
    std::string statement_;
    std::uint32_t value_;
    svcrypto::Identifier identifier_;
    svcrypto::PKey key_;
    svcrypto::MixedBuffer<256> privateKey_;
    svcrypto::MixedBuffer<256> publicKey_;
    AnswerEditor editor_;
};

} // namespace StatusPeers
