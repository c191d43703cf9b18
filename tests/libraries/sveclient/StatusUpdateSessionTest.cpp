#include "sveclient/sveclient_SVEClientException.h"
#include "sveclient/sveclient_StatusUpdateSession.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeWriterFactory_v1.h"
#include "svecommon/svecommon_StatusSettings.h"

#include "svenvelope/svenvelope_SVEEndpoint.h"
#include "svenvelope/svenvelope_SVEWrap.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "svcrypto/svcrypto_TimeDriver.h"

#include "StatusExchange.h"
#include "StatusTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace StatusTest;
using EnvelopeTest::atOneSecond;
using EnvelopeTest::thrown;
using sveclient::StatusUpdateSession;
using Sizes = std::array<std::size_t, 5>; // fetched, targets, initiating, committing, responding
namespace wire = svenvelope::wire;

std::int64_t now() { return svcrypto::TimeDriver::instance().now(); }

// An answer enciphered for the client's token whose plaintext is given as it stands.
StatusPeers::Answer answerWithPlaintext(const std::string& clientToken, const std::string& plaintext)
{
    svenvelope::SVEForward forward(svenvelope::Ref<svecommon::v1::StatusEnvelopeWriterFactory_v1>::make());
    forward.start(now() + 60);
    forward.acceptToken(clientToken.data(), clientToken.size());
    const std::string type = wire::StatusEnvelopeType.reveal().str();
    forward.deriveKey(type.data(), type.size());
    svcrypto::MixedBuffer<256> cipher;
    forward.encrypt(EnvelopeTest::range(plaintext), cipher);
    return {forward.writeToken(), base64(cipher)};
}

std::string statusEnvelope(const std::string& entries, const std::string& version = "1")
{
    return "{\"" + wire::EnvelopeVersion.reveal().str() + "\":" + version + ",\"" + wire::EnvelopeType.reveal().str()
           + "\":\"" + wire::StatusEnvelopeType.reveal().str() + "\",\"" + wire::EnvelopeElements.reveal().str()
           + "\":[" + entries + "]}";
}

// The body with the kind text replaced.
std::string withKindText(std::string body, const std::string& kind)
{
    const std::string member = "\"" + wire::ElementKind.reveal().str() + "\":\"";
    const auto at = body.find(member) + member.size();
    body.replace(at, body.find('"', at) - at, kind);
    return body;
}

} // namespace

TEST(StatusUpdateSession, NewSessionIsIdleOnItsOwnTimer)
{
    atOneSecond([](std::int64_t second) {
        const svcrypto::Identifier id = svcrypto::Identifier::generate();
        const StatusUpdateSession session(id, 60);
        EXPECT_EQ(session.identifier(), id);
        EXPECT_EQ(session.state(), StatusUpdateSession::Idle);
        EXPECT_EQ(session.expiryMode(), StatusUpdateSession::OwnTimer);
        EXPECT_EQ(session.margin(), 10);
        EXPECT_EQ(session.expiryTime(), second + 60);
        EXPECT_EQ(session.expiresAt(), second + 70);
        EXPECT_FALSE(session.isExpired());
        EXPECT_EQ(session.mapSizes(), (Sizes{0, 0, 0, 0, 0}));
    });
}

// isExpired asks whether expiry plus margin lies before now; the steps refuse once now is not earlier than it.
TEST(StatusUpdateSession, ExpiryEdgeSecondByEachRule)
{
    atOneSecond([](std::int64_t) {
        StatusUpdateSession atEdge(svcrypto::Identifier::generate(), -10);
        EXPECT_FALSE(atEdge.isExpired());
        std::string token;
        atEdge.initiate(token);
        atEdge.setup(atEdge.identifier(), StatusUpdateSession::OwnTimer, -10, 10);
        EXPECT_EQ(thrown([&] { atEdge.readInitiateReply(token, {}); }), "SVESession expired");

        StatusUpdateSession past(svcrypto::Identifier::generate(), -11);
        EXPECT_TRUE(past.isExpired());
    });
}

TEST(StatusUpdateSession, ExpiryOfOtherModesFollowsTheEndpointOrNothing)
{
    StatusUpdateSession session(svcrypto::Identifier::generate(), 60);
    session.setup(session.identifier(), StatusUpdateSession::EndpointTimer, -100, 10);
    EXPECT_EQ(session.expiresAt(), 0) << "mode 2 without an endpoint";
    EXPECT_FALSE(session.isExpired());
    std::string token;
    session.initiate(token);
    EXPECT_EQ(session.expiresAt(), session.expiryTime() + 10) << "the endpoint's own expiry, with the margin";
    EXPECT_TRUE(session.isExpired());
    session.setup(session.identifier(), 0, -100, 10);
    EXPECT_EQ(session.expiresAt(), 0);
    EXPECT_FALSE(session.isExpired());
}

TEST(StatusUpdateSession, InitiateTwiceReplacesTheEndpoint)
{
    StatusUpdateSession session(svcrypto::Identifier::generate(), 60);
    std::string first, second;
    session.initiate(first);
    session.initiate(second);
    EXPECT_EQ(first.size(), 308u);
    EXPECT_NE(first, second);
    EXPECT_EQ(session.state(), StatusUpdateSession::RequestOut);
    EXPECT_NE(session.endpoint(), nullptr);
}

TEST(StatusUpdateSession, FullExchangeGivesTheServiceStatusDocument)
{
    StatusExchange exchange;
    exchange.fetch();
    EXPECT_EQ(exchange.session.mapSizes(), (Sizes{1, 0, 0, 0, 0}));
    EXPECT_EQ(exchange.session.state(), StatusUpdateSession::Idle);
    EXPECT_EQ(exchange.session.endpoint(), nullptr);

    exchange.initiate();
    EXPECT_EQ(exchange.session.mapSizes(), (Sizes{1, 1, 1, 0, 0}));
    EXPECT_EQ(exchange.service.pendingSessions(), 1u);
    EXPECT_FALSE(exchange.session.savedState().privateKey.empty()) << "suspend kept the key material";

    exchange.commit();
    EXPECT_EQ(exchange.session.mapSizes(), (Sizes{1, 1, 1, 1, 0}));
    EXPECT_EQ(exchange.service.pendingSessions(), 0u);
    EXPECT_EQ(exchange.document(), documentFor(Statement));

    std::vector<svecommon::StatusRecord> records;
    exchange.session.exportElements(records);
    std::vector<std::uint32_t> kinds;
    for (const auto& record : records)
        kinds.push_back(record.kind);
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{3, 2, 5, 1})) << "latest step first";
    EXPECT_EQ(records[3].first, exchange.unit.identifier());
    EXPECT_EQ(records[3].second, exchange.session.identifier());
}

TEST(StatusUpdateSession, CommitDocumentNamesEachFetchedStatusWithItsKey)
{
    StatusExchange exchange;
    exchange.fetch();
    std::string token, document;
    exchange.session.initiateCommit(token, document);
    EXPECT_EQ(exchange.session.state(), StatusUpdateSession::CommitOut);
    std::string publicKey;
    svcrypto::base64Encode(exchange.unit.publicKey().data(), exchange.unit.publicKey().size(), publicKey);
    EXPECT_EQ(document, "[{\"" + wire::CommitValue.reveal().str() + "\":1,\"" + wire::CommitIdentifier.reveal().str()
                            + "\":\"" + std::string(exchange.unit.identifier().text()) + "\",\""
                            + wire::CommitPublicKey.reveal().str() + "\":\"" + publicKey + "\"}]");
}

TEST(StatusUpdateSession, StepsWithoutTheirEndpointAreMisuse)
{
    StatusExchange exchange;
    const StatusPeers::Answer answer = exchange.askUnit();
    exchange.session.reset();
    svcrypto::MixedBuffer<256> out;
    struct Case {
        const char* name;
        std::function<void()> step;
        std::string error;
    };
    const Case cases[] = {
        {"reply without a request", [&] { exchange.session.readInitiateReply(answer.token, {}); }, "No request in progress"},
        {"commit reply without a request", [&] { exchange.session.readCommitReply(answer.token, {}); }, "No request in progress"},
        {"reply to a query without one", [&] { exchange.session.writeReply(answer.token, out); }, "No query in progress"},
        {"query without one", [&] { exchange.session.readQuery(answer.token, {}); }, "No query in progress"},
    };
    for (const Case& c : cases) {
        std::string error;
        try {
            c.step();
        } catch (const sveclient::SVEClientException& e) {
            error = EnvelopeTest::messageOf(e);
        }
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Each refused answer leaves the session's elements as they were.
TEST(StatusUpdateSession, TamperedAnswersAreRefusedWholeAndNothingIsKept)
{
    const KeyPair key;
    const std::string good = bodyOf(*finalised(Element::Fetching, key));
    const auto flippedSeal = [](const Element& element) {
        std::string body = bodyOf(element);
        const std::string member = "\"" + wire::ElementSealedRecord.reveal().str() + "\":\"";
        const auto at = body.find(member) + member.size() + 80;
        body[at] = body[at] == 'A' ? 'B' : 'A';
        return fromBody(body);
    };
    const auto changed = [&](const std::function<void(svcrypto::JSONNode&)>& change) {
        return statusEnvelope(good + "," + edited(good, change));
    };
    struct Case {
        const char* name;
        std::function<void(svenvelope::ElementList&)> edit;
        std::string plaintext;
        std::string error;
    };
    const Case cases[] = {
        {"flipped byte in a sealed record",
         [&](svenvelope::ElementList& elements) {
             elements.emplace_back(flippedSeal(dynamic_cast<const Element&>(*elements.front())));
         },
         "", "Invalid status record in element"},
        {"record sealed for another target",
         [](svenvelope::ElementList& elements) {
             dynamic_cast<Element&>(*elements.front()).setSecondIdentifier(svcrypto::Identifier::generate());
         },
         "", "Invalid status record in element"},
        {"wrong envelope version", nullptr, statusEnvelope(good, "2"), "Invalid response"},
        {"value as a text", nullptr,
         changed([](svcrypto::JSONNode& root) { svenvelope::setString(root, wire::ElementValue, "1"); }),
         "Missing or invalid value in envelope JSON"},
        {"identifier of 37 characters", nullptr,
         changed([](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementFirstIdentifier, "00000000-0000-0000-0000-0000000000000");
         }),
         "Invalid UUID"},
        {"element list as an object", nullptr,
         "{\"" + wire::EnvelopeVersion.reveal().str() + "\":1,\"" + wire::EnvelopeType.reveal().str() + "\":\""
             + wire::StatusEnvelopeType.reveal().str() + "\",\"" + wire::EnvelopeElements.reveal().str() + "\":{}}",
         "JSON node is not an array"},
    };
    for (const Case& c : cases) {
        StatusExchange exchange;
        exchange.fetch();
        const Sizes before = exchange.session.mapSizes();
        exchange.unit.setAnswerEditor(c.edit);
        StatusPeers::Answer answer = exchange.askUnit();
        if (!c.plaintext.empty())
            answer = answerWithPlaintext(exchange.clientToken, c.plaintext);
        const std::string error =
            thrown([&] { exchange.session.readInitiateReply(answer.token, decoded(answer.envelopeData).span()); });
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
        EXPECT_EQ(exchange.session.mapSizes(), before) << c.name;
    }
}

TEST(StatusUpdateSession, TruncatedAnswerIsRefused)
{
    StatusExchange exchange;
    const StatusPeers::Answer answer = exchange.askUnit();
    const svcrypto::MixedBuffer<256> cipher = decoded(answer.envelopeData);
    for (const std::size_t cut : {std::size_t(1), std::size_t(40), cipher.size() - 49}) {
        const svcrypto::ByteRange truncated(cipher.data(), cipher.size() - cut);
        const std::string error = thrown([&] { exchange.session.readInitiateReply(answer.token, truncated); });
        EXPECT_TRUE(error == "Invalid Cipher Data" || error == "Unexpected input size") << cut << ": " << error;
    }
    EXPECT_EQ(exchange.session.mapSizes(), (Sizes{0, 0, 0, 0, 0}));
}

// Known kinds go to their maps; idle and unknown kinds carry no record and are left out.
TEST(StatusUpdateSession, AnswerElementsGoIntoTheMapsByKind)
{
    const KeyPair key;
    std::string entries = bodyOf(Element()) + "," + withKindText(bodyOf(*finalised(Element::Committing, key)), "later");
    for (std::uint32_t kind = Element::Fetching; kind <= Element::InternalTarget; ++kind)
        entries += "," + bodyOf(*finalised(kind, key));
    StatusExchange exchange;
    exchange.fetch();
    exchange.initiate();
    exchange.session.resume(exchange.serverToken, exchange.clientToken);
    const StatusPeers::Answer answer = answerWithPlaintext(exchange.clientToken, statusEnvelope(entries));
    exchange.session.readQuery(answer.token, decoded(answer.envelopeData).span());
    // Fetched: the unit's and kind 1; targets: the session's own, and kinds 5 and 6 under one identifier (the later
    // replaces the earlier); initiating: the service's and kind 2.
    EXPECT_EQ(exchange.session.mapSizes(), (Sizes{2, 2, 2, 1, 1}));
}

TEST(StatusUpdateSession, SavedElementsLoadIntoAnotherSessionOnce)
{
    StatusExchange exchange;
    exchange.fetch();
    exchange.initiate();
    exchange.commit();
    svcrypto::MixedBuffer<256> blob;
    exchange.session.save(blob);

    StatusUpdateSession restored(svcrypto::Identifier::generate(), 60);
    restored.load(blob.span());
    EXPECT_EQ(restored.mapSizes(), exchange.session.mapSizes());
    std::vector<svecommon::StatusRecord> before, after;
    exchange.session.exportElements(before);
    restored.exportElements(after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_EQ(after[i].text(), before[i].text());
    }

    const std::string error = thrown([&] { restored.load(blob.span()); });
    EXPECT_EQ(error.substr(0, 9), "Element '") << error;
    EXPECT_NE(error.find("' already in session"), std::string::npos) << error;
    EXPECT_EQ(restored.mapSizes(), exchange.session.mapSizes()) << "nothing of the second blob was taken";

    blob.data()[blob.size() - 1] ^= 1;
    StatusUpdateSession other(svcrypto::Identifier::generate(), 60);
    EXPECT_EQ(thrown([&] { other.load(blob.span()); }).rfind("Cannot decrypt: ", 0), 0u);
}

// A blob that holds one identifier twice is refused as a whole.
TEST(StatusUpdateSession, BlobWithOneIdentifierTwiceIsRefused)
{
    const KeyPair key;
    svenvelope::ElementList elements;
    elements.emplace_back(finalised(Element::Committing, key, "one"));
    elements.emplace_back(finalised(Element::Committing, key, "two"));
    // The cache key as the session builds it from the built-in pieces.
    using Item = svecommon::StatusSettings::Item;
    svcrypto::MixedBuffer<64> secret, label, context;
    svecommon::StatusSettings::read(Item::SaveSecret, secret);
    svecommon::StatusSettings::read(Item::SaveLabel, label);
    svecommon::StatusSettings::read(Item::SaveContext, context);
    svcrypto::AESKey cacheKey;
    svenvelope::deriveAESKey(cacheKey, secret.span(), label.span(), context.span());
    const std::string additionalData = EnvelopeTest::textOf(label) + EnvelopeTest::textOf(context);
    svcrypto::MixedBuffer<256> blob;
    svenvelope::wrap(cacheKey, svecommon::v1::StatusEnvelopeWriterFactory_v1(), elements,
                     EnvelopeTest::range(additionalData), blob);

    StatusUpdateSession session(svcrypto::Identifier::generate(), 60);
    EXPECT_EQ(thrown([&] { session.load(blob.span()); }),
              "Element '" + std::string(identifier(0x10).text()) + "' already in session");
    EXPECT_EQ(session.mapSizes(), (Sizes{0, 0, 0, 0, 0}));
}
