#include "sveclient/sveclient_StatusUpdateSession.h"

#include "sveclient/sveclient_SVEClientException.h"

#include "svecommon/svecommon_StatusSettings.h"

#include "svenvelope/svenvelope_SVEException.h"
#include "svenvelope/svenvelope_SVEWrap.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "svcrypto/svcrypto_JSONDocument.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_TimeDriver.h"

#include <algorithm>
#include <limits>

namespace sveclient {

namespace {

namespace wire = svenvelope::wire;
using svcrypto::MixedBuffer;

constexpr std::int64_t Margin = 10;

std::string textOf(const svcrypto::Identifier& identifier) { return std::string(identifier.text()); }

// The key and additional data of saved sessions, from the deployment's pieces.
void cacheKey(svcrypto::AESKey& key, MixedBuffer<64>& additionalData)
{
    MixedBuffer<64> secret, label, context;
    svecommon::StatusSettings::read(svecommon::StatusSettings::Item::SaveSecret, secret);
    svecommon::StatusSettings::read(svecommon::StatusSettings::Item::SaveLabel, label);
    svecommon::StatusSettings::read(svecommon::StatusSettings::Item::SaveContext, context);
    svenvelope::deriveAESKey(key, secret.span(), label.span(), context.span());
    additionalData.resize(label.size() + context.size());
    svcrypto::copyBytes(additionalData.data(), label.data(), label.size());
    svcrypto::copyBytes(additionalData.data() + label.size(), context.data(), context.size());
}

} // namespace

StatusUpdateSession::StatusUpdateSession(const svcrypto::Identifier& identifier, std::int64_t lifetime)
    : writer_(svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1>::make()),
      reader_(svenvelope::Ref<svecommon::v1::StatusEnvelopeReaderFactory_v1>::make())
{
    for (ElementMap& map : maps_)
        map.max_load_factor(1.0f);
    setup(identifier, OwnTimer, lifetime, Margin);
}

StatusUpdateSession::~StatusUpdateSession() = default;

std::int64_t StatusUpdateSession::expiresAt() const
{
    if (expiryMode() == OwnTimer)
        return svcrypto::saturatingAdd(expiryTime(), margin());
    if (expiryMode() == EndpointTimer)
        return endpoint() ? endpoint()->expiresAt() : 0;
    return 0;
}

bool StatusUpdateSession::isExpired() const
{
    if (expiryMode() == OwnTimer)
        return svcrypto::saturatingAdd(expiryTime(), margin()) < svcrypto::TimeDriver::instance().now();
    if (expiryMode() == EndpointTimer)
        return endpoint() && endpoint()->isExpired();
    return false;
}

svenvelope::SVERequest& StatusUpdateSession::request() const
{
    auto* request = dynamic_cast<svenvelope::SVERequest*>(endpoint());
    if (!request)
        SVCORE_THROW(SVEClientException, "No request in progress");
    return *request;
}

svenvelope::SVEQueryReply& StatusUpdateSession::queryReply() const
{
    auto* queryReply = dynamic_cast<svenvelope::SVEQueryReply*>(endpoint());
    if (!queryReply)
        SVCORE_THROW(SVEClientException, "No query in progress");
    return *queryReply;
}

void StatusUpdateSession::initiate(std::string& token)
{
    newRequest(reader_);
    token = localToken();
    state_ = RequestOut;
}

void StatusUpdateSession::readReply(std::string_view token, svcrypto::ByteRange cipherData, Routing routing)
{
    checkExpired();
    svenvelope::ElementList elements;
    request().readReply(token.data(), token.size(), cipherData, elements);
    take(elements, routing);
}

void StatusUpdateSession::readInitiateReply(std::string_view token, svcrypto::ByteRange cipherData)
{
    readReply(token, cipherData, Routing::Fetched);
}

void StatusUpdateSession::end() noexcept
{
    state_ = Idle;
    dropEndpoint();
    try {
        restartTimer();
    } catch (...) {
        // Without a clock the old expiry time stays, and the next step reports the clock's failure.
    }
}

void StatusUpdateSession::reset() { end(); }

void StatusUpdateSession::close() { end(); }

void StatusUpdateSession::suspend()
{
    if (endpoint())
        endpoint()->exportState(saved_);
    end();
}

void StatusUpdateSession::initiateCommit(std::string& token, std::string& commitDocument)
{
    initiate(token);
    const std::int64_t now = svcrypto::TimeDriver::instance().now();
    auto document = svcrypto::JSONDocument::create(svcrypto::JSONDocument::kindArray);
    svcrypto::JSONNode array = document->root();
    std::vector<svenvelope::Ref<Element>> targets;
    for (const Element* fetched : ordered(Fetched)) {
        svecommon::StatusRecord record;
        if (fetched->statusRecord(record) != Element::RecordComplete)
            continue;
        try {
            auto target = svenvelope::Ref<Element>::make();
            target->setKind(Element::InternalSource);
            target->setValue(record.value);
            target->setStartsAt(now);
            target->setEndsAt(std::numeric_limits<std::int64_t>::max());
            target->setFirstIdentifier(record.first);
            target->setSecondIdentifier(record.second);
            target->setSignedData(record.data.span());
            target->setPrivateKey(record.key.span());
            target->finaliseForTarget();

            // The new element's own record must open; its key is the one the element just parsed to sign with.
            svecommon::StatusRecord own;
            if (target->statusRecord(own) != Element::RecordComplete || own.key.size() != record.key.size()
                || !svcrypto::constantTimeEqual(own.key.data(), record.key.data(), record.key.size()))
                continue;
            MixedBuffer<256> publicKey;
            target->signer().exportPublicDER(publicKey);
            std::string publicText;
            svcrypto::base64Encode(publicKey.data(), publicKey.size(), publicText);

            svcrypto::JSONNode entry = array.newObject();
            svenvelope::setUInt32(entry, wire::CommitValue, own.value);
            svenvelope::setString(entry, wire::CommitIdentifier, own.first.text());
            svenvelope::setString(entry, wire::CommitPublicKey, publicText);
            array.append(entry);
            targets.push_back(std::move(target));
        } catch (const svcore::Exception&) {
            continue;
        }
    }
    document->write(commitDocument);
    ElementMap& map = maps_[Targets];
    map.reserve(map.size() + targets.size());
    for (auto& target : targets)
        map.insert_or_assign(target->firstIdentifier(), std::move(target));
    state_ = CommitOut;
}

void StatusUpdateSession::readCommitReply(std::string_view token, svcrypto::ByteRange cipherData)
{
    readReply(token, cipherData, Routing::ByKind);
}

void StatusUpdateSession::resume(std::string_view token, std::string& localTokenOut)
{
    const std::string_view text = SVESession::identifier().text();
    newQueryReply(writer_, reader_, text.data(), text.size(), token.data(), token.size());
    localTokenOut = localToken();
}

void StatusUpdateSession::writeReply(std::string_view token, MixedBuffer<256>& out)
{
    checkExpired();
    svenvelope::ElementList elements = held();
    queryReply().writeReply(token.data(), token.size(), elements, out);
}

void StatusUpdateSession::readQuery(std::string_view token, svcrypto::ByteRange cipherData)
{
    checkExpired();
    svenvelope::ElementList elements;
    queryReply().readQuery(token.data(), token.size(), cipherData, elements);
    take(elements, Routing::ByKind);
}

void StatusUpdateSession::exportElements(std::vector<svecommon::StatusRecord>& out) const
{
    out.clear();
    for (Map map : {Committing, Responding, Initiating, Targets, Fetched}) {
        for (const Element* element : ordered(map)) {
            svecommon::StatusRecord record;
            if (element->statusRecord(record) == Element::RecordComplete)
                out.push_back(std::move(record));
        }
    }
}

void StatusUpdateSession::save(MixedBuffer<256>& out) const
{
    svenvelope::ElementList elements = held();
    svcrypto::AESKey key;
    MixedBuffer<64> additionalData;
    cacheKey(key, additionalData);
    svenvelope::wrap(key, *writer_, elements, additionalData.span(), out);
}

void StatusUpdateSession::load(svcrypto::ByteRange blob)
{
    svcrypto::AESKey key;
    MixedBuffer<64> additionalData;
    cacheKey(key, additionalData);
    svenvelope::ElementList elements;
    svenvelope::unwrap(key, *reader_, blob, additionalData.span(), elements);
    take(elements, Routing::Load);
}

std::array<std::size_t, 5> StatusUpdateSession::mapSizes() const noexcept
{
    std::array<std::size_t, 5> sizes{};
    for (std::size_t map = 0; map < MapCount; ++map)
        sizes[map] = maps_[map].size();
    return sizes;
}

svenvelope::ElementList StatusUpdateSession::held() const
{
    svenvelope::ElementList elements;
    for (std::size_t map = Fetched; map < MapCount; ++map)
        for (Element* element : ordered(static_cast<Map>(map)))
            elements.emplace_back(element);
    return elements;
}

std::vector<StatusUpdateSession::Element*> StatusUpdateSession::ordered(Map map) const
{
    std::vector<Element*> elements;
    elements.reserve(maps_[map].size());
    for (const auto& [identifier, element] : maps_[map])
        elements.push_back(element.get());
    std::sort(elements.begin(), elements.end(), [](const Element* a, const Element* b) {
        return a->firstIdentifier().text() < b->firstIdentifier().text();
    });
    return elements;
}

void StatusUpdateSession::take(svenvelope::ElementList& elements, Routing routing)
{
    struct Taken {
        Map map;
        svenvelope::Ref<Element> element;
    };
    std::vector<Taken> taken;
    taken.reserve(elements.size());
    for (const svenvelope::Ref<svenvelope::EnvelopeElement>& received : elements) {
        auto* element = dynamic_cast<Element*>(received.get());
        if (!element)
            continue;
        Map map = Fetched;
        switch (element->kind()) {
        case Element::Fetching: map = Fetched; break;
        case Element::Initiating: map = Initiating; break;
        case Element::Committing: map = Committing; break;
        case Element::Responding: map = Responding; break;
        case Element::InternalSource:
        case Element::InternalTarget: map = Targets; break;
        default: continue; // no record to work out: nothing a later step could use
        }
        if (routing == Routing::Fetched)
            map = Fetched;
        const svcrypto::Identifier identifier = element->firstIdentifier();
        svecommon::StatusRecord record;
        if (element->statusRecord(record) != Element::RecordComplete)
            SVCORE_THROW(svenvelope::SVEException, "Invalid status record in element '%s'", textOf(identifier).c_str());
        if (routing == Routing::Load) {
            const bool again = std::any_of(taken.begin(), taken.end(), [&](const Taken& t) {
                return t.map == map && t.element->firstIdentifier() == identifier;
            });
            if (again || maps_[map].contains(identifier))
                SVCORE_THROW(SVEClientException, "Element '%s' already in session", textOf(identifier).c_str());
        }
        taken.push_back({map, svenvelope::Ref<Element>(element)});
    }
    for (std::size_t map = 0; map < MapCount; ++map) {
        const auto extra = std::count_if(taken.begin(), taken.end(), [map](const Taken& t) { return t.map == map; });
        maps_[map].reserve(maps_[map].size() + static_cast<std::size_t>(extra));
    }
    for (Taken& t : taken)
        maps_[t.map].insert_or_assign(t.element->firstIdentifier(), std::move(t.element));
    elements.clear();
}

} // namespace sveclient
