#include "svenvelope/svenvelope_SVESession.h"

#include "svcrypto/svcrypto_TimeDriver.h"

#include "EnvelopeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace EnvelopeTest;
using svenvelope::Ref;
using svenvelope::SVESession;

} // namespace

TEST(SVESession, NewSessionHasOwnTimerAndNoEndpoint)
{
    SVESession session;
    EXPECT_EQ(session.expiryMode(), SVESession::OwnTimer);
    EXPECT_EQ(session.lifetime(), 0);
    EXPECT_EQ(session.margin(), 0);
    EXPECT_EQ(session.expiryTime(), 0);
    EXPECT_EQ(session.endpoint(), nullptr);
    EXPECT_EQ(thrown([&] { session.localToken(); }), "No exchange in progress");
}

// "Not earlier than" the expiry time plus the margin: the session is expired at that very second.
TEST(SVESession, CheckExpiredRaisesAtTheSecondOfExpiryPlusMargin)
{
    const svcrypto::Identifier id = svcrypto::Identifier::generate();
    atOneSecond([&](std::int64_t second) {
        SVESession atEdge;
        atEdge.setup(id, SVESession::OwnTimer, -10, 10);
        EXPECT_EQ(atEdge.expiryTime(), second - 10);
        EXPECT_EQ(thrown([&] { atEdge.checkExpired(); }), "SVESession expired");

        SVESession oneBefore;
        oneBefore.setup(id, SVESession::OwnTimer, 60, 10);
        EXPECT_EQ(thrown([&] { oneBefore.checkExpired(); }), "");
        // Asked at creation plus L + M - 1 seconds.
        SVESession lastSecond;
        lastSecond.setup(id, SVESession::OwnTimer, -9, 10);
        EXPECT_EQ(thrown([&] { lastSecond.checkExpired(); }), "");
    });
}

TEST(SVESession, OtherModesNeverExpireByTheSessionTimer)
{
    for (const std::int32_t mode : {SVESession::EndpointTimer, 0, 7}) {
        SVESession session;
        session.setup(svcrypto::Identifier::generate(), mode, -1000, 10);
        EXPECT_EQ(thrown([&] { session.checkExpired(); }), "") << mode;
    }
}

TEST(SVESession, LifetimeSaturatesInsteadOfWrapping)
{
    SVESession session;
    session.setup(svcrypto::Identifier::generate(), SVESession::OwnTimer, std::numeric_limits<std::int64_t>::max(), 10);
    EXPECT_EQ(session.expiryTime(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(thrown([&] { session.checkExpired(); }), "");
}

TEST(SVESession, NewEndpointCarriesTheSessionRulesAndReplacesTheLastOne)
{
    const svcrypto::Identifier id = svcrypto::Identifier::generate();
    for (const std::int32_t mode : {SVESession::OwnTimer, SVESession::EndpointTimer}) {
        // The session's timer and the endpoint's creation read the clock each: within one second they agree.
        atOneSecond([&](std::int64_t) {
            SVESession session;
            session.setup(id, mode, 60, 7);
            session.newRequest(Ref<NoteReaderFactory>::make());
            const svenvelope::SVEEndpoint* first = session.endpoint();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->expiryCheck(), mode == SVESession::EndpointTimer);
            EXPECT_EQ(first->expiryMargin(), 7);
            EXPECT_EQ(first->context().localIdentifier(), id);
            EXPECT_EQ(first->context().createdAt() + 60, session.expiryTime());
            const std::string firstToken = session.localToken();

            session.newQueryReply(Ref<NoteWriterFactory>::make(), Ref<NoteReaderFactory>::make(), "t", 1,
                                  firstToken.data(), firstToken.size());
            EXPECT_NE(session.endpoint(), nullptr);
            EXPECT_NE(session.localToken(), firstToken);
            EXPECT_EQ(session.endpoint()->context().peerIdentifier(), id) << "the query-reply read the peer's token";
        });
    }
}
