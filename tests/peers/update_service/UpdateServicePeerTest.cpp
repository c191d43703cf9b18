#include "UpdateServicePeer.h"

#include "svenvelope/svenvelope_WireConstants.h"

#include "StatusExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace StatusTest;
using StatusPeers::StatusPeerError;
using Step = StatusPeers::UpdateServicePeer::Step;
namespace wire = svenvelope::wire;

std::string refusal(const std::function<void()>& request)
{
    try {
        request();
    } catch (const StatusPeerError& e) {
        return e.what();
    }
    return "";
}

std::string entry(const std::string& value, const std::string& identifier, const std::string& publicKey)
{
    return "{\"" + wire::CommitValue.reveal().str() + "\":" + value + ",\"" + wire::CommitIdentifier.reveal().str()
           + "\":" + identifier + ",\"" + wire::CommitPublicKey.reveal().str() + "\":" + publicKey + "}";
}

} // namespace

TEST(UpdateServicePeer, InitiateRefusesBadCommitDocuments)
{
    StatusExchange exchange;
    exchange.fetch();
    std::string document;
    exchange.session.initiateCommit(exchange.clientToken, document);
    const std::string key = "\"" + base64(exchange.unit.publicKey()) + "\"";
    const std::string id = "\"" + std::string(exchange.unit.identifier().text()) + "\"";
    std::string tooMany = entry("1", "\"" + std::string(svcrypto::Identifier::generate().text()) + "\"", key);
    for (std::size_t i = 0; i < StatusPeers::UpdateServicePeer::MaxEntries; ++i)
        tooMany += "," + entry("1", "\"" + std::string(svcrypto::Identifier::generate().text()) + "\"", key);
    struct Case {
        const char* name;
        std::string initiateData;
        std::string error;
    };
    const Case cases[] = {
        {"as the session wrote it", base64(document), ""},
        {"not base-64", "abc", "Bad base-64 in initiateData"},
        {"empty", "", "Empty initiateData"},
        {"no array", base64("{}"), "JSON node is not an array"},
        {"no entries", base64("[]"), "No unit status to initiate"},
        {"value too large", base64("[" + entry("4294967296", id, key) + "]"), "Bad entry in initiateData"},
        {"bad identifier", base64("[" + entry("1", "\"x\"", key) + "]"), "Bad entry in initiateData"},
        {"no key", base64("[" + entry("1", id, "\"AAAA\"") + "]"), "Bad entry in initiateData"},
        {"repeated", base64("[" + entry("1", id, key) + "," + entry("1", id, key) + "]"), "Repeated entry in initiateData"},
        {"too many", base64("[" + tooMany + "]"), "Too many entries in initiateData"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { exchange.service.initiate(exchange.clientToken, c.initiateData); }), c.error) << c.name;
    EXPECT_EQ(refusal([&] { exchange.service.initiate("short", base64(document)); }),
              "Unexpected input size for ECDH token")
        << "the libraries' failures come with their message";
}

TEST(UpdateServicePeer, CommitNeedsItsInitiateOnce)
{
    StatusExchange exchange;
    exchange.fetch();
    exchange.initiate();
    exchange.session.resume(exchange.serverToken, exchange.clientToken);
    svcrypto::MixedBuffer<256> reply;
    exchange.session.writeReply(exchange.serverToken, reply);
    EXPECT_EQ(refusal([&] { exchange.service.commit(exchange.clientToken, base64(reply)); }), "");
    EXPECT_EQ(refusal([&] { exchange.service.commit(exchange.clientToken, base64(reply)); }), "Unknown session");

    StatusExchange stranger;
    stranger.session.initiate(stranger.clientToken);
    EXPECT_EQ(refusal([&] { exchange.service.commit(stranger.clientToken, base64(reply)); }), "Unknown session");
}

TEST(UpdateServicePeer, CommitChecksWhatTheClientSigned)
{
    struct Case {
        const char* name;
        std::function<void(StatusExchange&)> initiate;
        std::string error;
    };
    const Case cases[] = {
        {"another key announced at initiate",
         [](StatusExchange& exchange) {
             std::string document;
             exchange.session.initiateCommit(exchange.clientToken, document);
             const StatusPeers::UnitStatusPeer other(Statement);
             const std::string key = base64(exchange.unit.publicKey());
             document.replace(document.find(key), key.size(), base64(other.publicKey()));
             const StatusPeers::Answer answer = exchange.service.initiate(exchange.clientToken, base64(document));
             exchange.session.readCommitReply(answer.token, decoded(answer.envelopeData).span());
             exchange.serverToken = answer.token;
         },
         "Unit status not signed by its key"},
        {"initiating element not returned",
         [](StatusExchange& exchange) {
             exchange.service.setAnswerEditor([](Step step, svenvelope::ElementList& elements) {
                 if (step == Step::Initiate)
                     elements.clear();
             });
             exchange.initiate();
         },
         "Missing initiating element"},
    };
    for (const Case& c : cases) {
        StatusExchange exchange;
        exchange.fetch();
        c.initiate(exchange);
        EXPECT_EQ(refusal([&] { exchange.askCommit(); }), c.error) << c.name;
    }
}
