#include "svenvelope/svenvelope_SVEEndpoint.h"
#include "svenvelope/svenvelope_SVETimeoutException.h"
#include "svenvelope/svenvelope_WireConstants.h"

#include "svcrypto/svcrypto_TimeDriver.h"

#include "EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace EnvelopeTest;
using svenvelope::ElementList;
using svenvelope::Ref;
using svenvelope::SVEForward;
using svenvelope::SVEQueryReply;
using svenvelope::SVERequest;

std::int64_t now() { return svcrypto::TimeDriver::instance().now(); }

Ref<NoteWriterFactory> writer(std::string type = NoteType, std::uint32_t version = 1)
{
    return Ref<NoteWriterFactory>::make(version, std::move(type), version);
}

Ref<NoteReaderFactory> reader(std::string type = NoteType, std::uint32_t version = 1)
{
    return Ref<NoteReaderFactory>::make(std::move(type), version);
}

// A request started to expire in a minute, with its token.
struct Requester {
    SVERequest request{reader()};
    std::string token;
    explicit Requester(bool expiryCheck = true)
    {
        request.start(now() + 60);
        request.setExpiryCheck(expiryCheck);
        token = request.writeToken();
    }
};

// What a forward writes for the requester's token, and the forward's own token.
struct Forwarded {
    svcrypto::MixedBuffer<256> cipher;
    std::string token;
};

Forwarded forward(const std::string& peerToken, ElementList elements, std::int64_t expiresAt,
                  Ref<NoteWriterFactory> factory = writer())
{
    SVEForward endpoint(std::move(factory));
    endpoint.start(expiresAt);
    Forwarded out;
    endpoint.writeMessage(peerToken.data(), peerToken.size(), elements, out.cipher);
    out.token = endpoint.writeToken();
    return out;
}

} // namespace

TEST(SVEEndpoint, ForwardedMessageReadsBackAsTheSameElements)
{
    Requester requester;
    const Forwarded message = forward(requester.token, notes({"one", "two"}), now() + 60);
    ElementList read;
    requester.request.readReply(message.token.data(), message.token.size(), message.cipher.span(), read);
    EXPECT_EQ(textsOf(read), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(requester.request.mode(), SVERequest::PeerExpiry);
}

// The query-reply endpoint answers a peer's token in both directions: the peer forwards a query to it, and it
// writes a reply that the peer's request reads.
TEST(SVEEndpoint, QueryReplyReadsAQueryAndWritesTheReply)
{
    Requester client;
    SVEQueryReply service(writer(), reader(), "kept", 4, client.token.data(), client.token.size());
    service.start(now() + 60);
    EXPECT_EQ(service.text(), "kept");
    const std::string serviceToken = service.writeToken();

    const Forwarded query = forward(serviceToken, notes({"query"}), now() + 60);
    ElementList read;
    service.readQuery(query.token.data(), query.token.size(), query.cipher.span(), read);
    EXPECT_EQ(textsOf(read), std::vector<std::string>{"query"});
    EXPECT_EQ(service.mode(), SVEQueryReply::LocalExpiry);

    ElementList reply = notes({"reply"});
    svcrypto::MixedBuffer<256> cipher;
    service.writeReply(client.token.data(), client.token.size(), reply, cipher);
    EXPECT_EQ(service.mode(), SVEQueryReply::PeerExpiry);
    ElementList answer;
    client.request.readReply(serviceToken.data(), serviceToken.size(), cipher.span(), answer);
    EXPECT_EQ(textsOf(answer), std::vector<std::string>{"reply"});
}

// A state exported by one endpoint carries its keys to the next: the answer to a token issued earlier.
TEST(SVEEndpoint, ImportedStateAnswersForTheTokenItIssued)
{
    Requester client;
    SVEForward first(writer());
    first.start(now() + 60);
    const std::string firstToken = first.writeToken();
    svcrypto::ECDHContextState state;
    first.exportState(state);

    SVEQueryReply later(writer(), reader(), nullptr, 0, state);
    later.start(now() + 60);
    ElementList reply = notes({"later"});
    svcrypto::MixedBuffer<256> cipher;
    later.writeReply(client.token.data(), client.token.size(), reply, cipher);
    ElementList read;
    client.request.readReply(firstToken.data(), firstToken.size(), cipher.span(), read);
    EXPECT_EQ(textsOf(read), std::vector<std::string>{"later"});
}

TEST(SVEEndpoint, ExpiredPeerTokenIsRefusedOnlyWithTheCheckOn)
{
    for (const bool check : {true, false}) {
        Requester requester(check);
        // Expired eleven seconds ago: past the ten-second margin.
        const Forwarded message = forward(requester.token, notes({"late"}), now() - 11);
        ElementList read;
        const std::string error = thrown([&] {
            requester.request.readReply(message.token.data(), message.token.size(), message.cipher.span(), read);
        });
        EXPECT_EQ(error, check ? "Expired ECDH session" : "") << check;
        EXPECT_EQ(read.size(), check ? 0u : 1u);
        EXPECT_EQ(requester.request.mode(), SVERequest::PeerExpiry) << "the mode is set before anything can fail";
    }
}

TEST(SVEEndpoint, ExpiryIsZeroAndFalseWithTheCheckOff)
{
    Requester requester;
    const std::int64_t expiry = now() - 100;
    requester.request.start(expiry);
    EXPECT_TRUE(requester.request.isExpired());
    EXPECT_EQ(requester.request.expiresAt(), expiry + 10);
    requester.request.setExpiryCheck(false);
    EXPECT_FALSE(requester.request.isExpired());
    EXPECT_EQ(requester.request.expiresAt(), 0);
}

TEST(SVEEndpoint, CipherOfAnotherPairOfTokensDoesNotDecipher)
{
    Requester requester;
    Requester other;
    const Forwarded message = forward(other.token, notes({"x"}), now() + 60);
    ElementList read;
    const std::string error = thrown([&] {
        requester.request.readReply(message.token.data(), message.token.size(), message.cipher.span(), read);
    });
    EXPECT_EQ(error.rfind("Cannot decrypt: ", 0), 0u) << error;
}

// The sender derives the key with the shared type text but puts another type or version into the envelope.
TEST(SVEEndpoint, EnvelopeOfAnotherTypeOrVersionIsRefusedAfterDeciphering)
{
    const std::string version = svenvelope::wire::EnvelopeVersion.reveal().str();
    const std::string type = svenvelope::wire::EnvelopeType.reveal().str();
    const std::string list = svenvelope::wire::EnvelopeElements.reveal().str();
    struct Case {
        const char* name;
        std::string plaintext;
        std::string error;
    };
    const Case cases[] = {
        {"as expected", "{\"" + version + "\":1,\"" + type + "\":\"noteType\",\"" + list + "\":[{\"note\":\"n\"}]}", ""},
        {"other type", "{\"" + version + "\":1,\"" + type + "\":\"noteTypf\",\"" + list + "\":[]}", "Invalid response"},
        {"version 2", "{\"" + version + "\":2,\"" + type + "\":\"noteType\",\"" + list + "\":[]}", "Invalid response"},
    };
    for (const Case& c : cases) {
        Requester requester;
        SVEForward sender(writer());
        sender.start(now() + 60);
        sender.acceptToken(requester.token.data(), requester.token.size());
        sender.deriveKey(NoteType, std::string_view(NoteType).size());
        svcrypto::MixedBuffer<256> cipher;
        sender.encrypt(range(c.plaintext), cipher);
        const std::string senderToken = sender.writeToken();
        ElementList read;
        EXPECT_EQ(thrown([&] { requester.request.readReply(senderToken.data(), senderToken.size(), cipher.span(), read); }),
                  c.error)
            << c.name;
    }
}

// Another type text derives another key: such an envelope never deciphers.
TEST(SVEEndpoint, AnotherTypeTextDerivesAnotherKey)
{
    Requester requester;
    const Forwarded message = forward(requester.token, notes({"x"}), now() + 60, writer("noteTypf"));
    ElementList read;
    const std::string error = thrown([&] {
        requester.request.readReply(message.token.data(), message.token.size(), message.cipher.span(), read);
    });
    EXPECT_EQ(error.rfind("Cannot decrypt: ", 0), 0u) << error;
}

TEST(SVEEndpoint, TokenErrorsPassThrough)
{
    Requester requester;
    ElementList read;
    const std::string shortToken(307, 'A');
    EXPECT_EQ(thrown([&] { requester.request.readReply(shortToken.data(), shortToken.size(), {}, read); }),
              "Unexpected input size for ECDH token");
}
