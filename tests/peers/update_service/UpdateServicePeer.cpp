#include "UpdateServicePeer.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeReaderFactory_v1.h"
#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"

#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVEEndpoint.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "svcrypto/svcrypto_JSONDocument.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_TimeDriver.h"

#include <algorithm>

namespace StatusPeers {

namespace {

namespace wire = svenvelope::wire;

constexpr std::int64_t TokenLifetime = 60;
constexpr std::int64_t ChallengeLifetime = 300;
constexpr std::int64_t DocumentLifetime = 86400;

svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1> writerFactory()
{
    return svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1>::make();
}

svenvelope::Ref<svecommon::v1::StatusEnvelopeReaderFactory_v1> readerFactory()
{
    return svenvelope::Ref<svecommon::v1::StatusEnvelopeReaderFactory_v1>::make();
}

svcrypto::ByteRange bytesOf(const svcrypto::Identifier& identifier)
{
    return {identifier.bytes().data(), identifier.bytes().size()};
}

svcrypto::ByteRange bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

UpdateServicePeer::UpdateServicePeer(DocumentFor document)
    : document_(std::move(document)), identifier_(svcrypto::Identifier::generate())
{
    key_.generate(svcrypto::PKeyType::ECDSA);
    key_.exportPublicDER(publicKey_);
}

UpdateServicePeer::~UpdateServicePeer() = default;

void UpdateServicePeer::setAnswerEditor(AnswerEditor editor)
{
    const std::lock_guard lock(mutex_);
    editor_ = std::move(editor);
}

std::size_t UpdateServicePeer::pendingSessions() const
{
    const std::lock_guard lock(mutex_);
    return pending_.size();
}

std::vector<UpdateServicePeer::Source> UpdateServicePeer::readCommitDocument(std::string_view initiateData) const
{
    svcrypto::MixedBuffer<256> text;
    decodeWire(initiateData, text, "initiateData");
    if (text.size() > svenvelope::Envelope::MaxTextSize)
        throw StatusPeerError("initiateData too large");
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    document.parse(text.data(), text.size());
    svcrypto::JSONNode root = document.root();
    std::vector<Source> sources;
    const svcrypto::JSONArrayIterator end = root.end();
    try {
        for (auto entry = root.begin(); !(entry == end); ++entry) {
            if (sources.size() == MaxEntries)
                throw StatusPeerError("Too many entries in initiateData");
            const svcrypto::JSONNode object = *entry;
            Source source;
            const auto value = svenvelope::integerBits(svenvelope::getMember(object, wire::CommitValue));
            const svcore::Variant identifier = svenvelope::getMember(object, wire::CommitIdentifier);
            const svcore::Variant publicKey = svenvelope::getMember(object, wire::CommitPublicKey);
            const auto identifierText = svenvelope::stringView(identifier);
            const auto publicKeyText = svenvelope::stringView(publicKey);
            if (!value || *value > 0xFFFFFFFFu || !identifierText || !publicKeyText)
                throw StatusPeerError("Bad entry in initiateData");
            source.value = static_cast<std::uint32_t>(*value);
            std::uint8_t bytes[16];
            svecommon::v1::parseUuid(identifierText->data(), identifierText->size(), bytes);
            source.identifier.fromBytes(bytes);
            decodeWire(*publicKeyText, source.publicKey, "publicKey");
            source.verifier.fromPublicDER(source.publicKey.span(), svcrypto::PKeyType::ECDSA);
            if (std::any_of(sources.begin(), sources.end(),
                            [&](const Source& s) { return s.identifier == source.identifier; }))
                throw StatusPeerError("Repeated entry in initiateData");
            source.challenge = svcrypto::Identifier::generate();
            sources.push_back(std::move(source));
        }
    } catch (const StatusPeerError&) {
        throw;
    } catch (const std::exception&) {
        throw StatusPeerError("Bad entry in initiateData");
    }
    if (sources.empty())
        throw StatusPeerError("No unit status to initiate");
    return sources;
}

svenvelope::Ref<Element> UpdateServicePeer::answerElement(std::uint32_t kind, const Source& source,
                                                          const svcrypto::Identifier& session,
                                                          std::string_view data) const
{
    const std::int64_t now = svcrypto::TimeDriver::instance().now();
    auto element = svenvelope::Ref<Element>::make();
    element->setKind(kind);
    element->setValue(source.value);
    element->setStartsAt(now);
    element->setEndsAt(now + (kind == Element::Initiating ? ChallengeLifetime : DocumentLifetime));
    element->setFirstIdentifier(source.identifier);
    element->setSecondIdentifier(source.challenge);
    element->setSignedData(bytesOf(data));
    element->finaliseReceived(key_, source.publicKey.span(), bytesOf(session));
    return element;
}

void UpdateServicePeer::keep(const svcrypto::Identifier& session, Pending pending)
{
    if (pending_.size() >= MaxPendingSessions && !pending_.contains(session)) {
        const auto oldest = std::min_element(pending_.begin(), pending_.end(),
                                             [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        pending_.erase(oldest);
    }
    pending.order = ++order_;
    pending_.insert_or_assign(session, std::move(pending));
}

Answer UpdateServicePeer::initiate(std::string_view clientToken, std::string_view initiateData)
{
    const std::lock_guard lock(mutex_);
    return refusingFailures([&] {
        const svcrypto::Identifier session = sessionOf(clientToken);
        Pending pending;
        pending.sources = readCommitDocument(initiateData);

        svenvelope::SVEForward forward(writerFactory());
        forward.setLocalIdentifier(identifier_);
        forward.start(svcrypto::TimeDriver::instance().now() + TokenLifetime);
        svenvelope::ElementList elements;
        for (const Source& source : pending.sources)
            elements.emplace_back(answerElement(Element::Initiating, source, session, {}));
        if (editor_)
            editor_(Step::Initiate, elements);
        svcrypto::MixedBuffer<256> cipher;
        forward.writeMessage(clientToken.data(), clientToken.size(), elements, cipher);
        forward.exportState(pending.state);
        Answer answer{forward.writeToken(), base64Of(cipher)};
        keep(session, std::move(pending));
        return answer;
    });
}

Answer UpdateServicePeer::commit(std::string_view clientToken, std::string_view envelopeData)
{
    const std::lock_guard lock(mutex_);
    return refusingFailures([&] {
        const svcrypto::Identifier session = sessionOf(clientToken);
        const auto found = pending_.find(session);
        if (found == pending_.end())
            throw StatusPeerError("Unknown session");
        // One commit per initiate, whatever its outcome.
        const Pending pending = std::move(found->second);
        pending_.erase(found);

        svcrypto::MixedBuffer<256> cipher;
        decodeWire(envelopeData, cipher, "envelopeData");
        svenvelope::SVEQueryReply endpoint(writerFactory(), readerFactory(), nullptr, 0, pending.state);
        endpoint.start(svcrypto::TimeDriver::instance().now() + TokenLifetime);
        svenvelope::ElementList received;
        endpoint.readQuery(clientToken.data(), clientToken.size(), cipher.span(), received);

        std::map<std::size_t, std::string> statements;
        std::vector<bool> returned(pending.sources.size(), false);
        for (const auto& item : received) {
            const auto* element = dynamic_cast<const Element*>(item.get());
            if (!element || (element->kind() != Element::InternalSource && element->kind() != Element::Initiating))
                continue;
            svecommon::StatusRecord record;
            if (element->statusRecord(record) != Element::RecordComplete)
                throw StatusPeerError("Sealed record does not open");
            const auto source = std::find_if(pending.sources.begin(), pending.sources.end(),
                                             [&](const Source& s) { return s.identifier == record.first; });
            if (source == pending.sources.end())
                throw StatusPeerError("Element of an unknown unit");
            const auto index = static_cast<std::size_t>(source - pending.sources.begin());
            if (element->kind() == Element::InternalSource) {
                try {
                    source->verifier.verify(record.data.span(), record.signature.span());
                } catch (const std::exception&) {
                    throw StatusPeerError("Unit status not signed by its key");
                }
                statements[index] = std::string(record.text());
            } else {
                if (!(record.second == source->challenge))
                    throw StatusPeerError("Initiating element changed");
                returned[index] = true;
            }
        }
        for (std::size_t i = 0; i < pending.sources.size(); ++i) {
            if (!statements.contains(i))
                throw StatusPeerError("Missing signed unit status");
            if (!returned[i])
                throw StatusPeerError("Missing initiating element");
        }

        svenvelope::ElementList elements;
        for (std::size_t i = 0; i < pending.sources.size(); ++i)
            elements.emplace_back(
                answerElement(Element::Committing, pending.sources[i], session, document_(statements[i])));
        if (editor_)
            editor_(Step::Commit, elements);
        svcrypto::MixedBuffer<256> reply;
        endpoint.writeReply(clientToken.data(), clientToken.size(), elements, reply);
        return Answer{endpoint.writeToken(), base64Of(reply)};
    });
}

} // namespace StatusPeers
