/*
 * Runs the update check from end to end against an HTTPS server on loopback. Each case builds an
 * updater from a feed address, the installed version, a version order and a certificate file,
 * starts a check and drains the main queue until the outcome arrives. The feed offers one release,
 * so the installed version decides between newer and up to date; a certificate that does not
 * verify and an error status both end as failures.
 */
#include "selfupdate/Updater.h"

#include "foundation/MainQueue.h"

#include "DottedVersionOrder.h"
#include "HttpsServicePeer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <optional>

using Sorvane::Platform::MainQueue;
using Sorvane::Platform::Updater;
using SorvaneTest::HttpsServicePeer;
using SorvaneTest::TestCertificates;

namespace {

constexpr auto order = SorvaneTest::dottedVersionOrder;

std::optional<Updater::Outcome> check(Updater& updater, MainQueue& queue)
{
    std::optional<Updater::Outcome> outcome;
    // Connected before the check starts, so that the outcome cannot be missed.
    auto subscription = updater.checked.connect([&](const Updater::Outcome& o) { outcome = o; });
    updater.checkForUpdates();
    // If 15 seconds pass without an outcome the result stays empty, and the caller's ASSERT_TRUE
    // ends the case before it is read.
    queue.drainUntil([&] { return outcome.has_value(); }, std::chrono::seconds(15));
    return outcome;
}

const char* kFeed = R"({"releases": [{"version": "0.3.0", "notes": "Meters at 60 Hz",
                                      "page": "https://example.org/releases/0.3.0"}]})";

// The release feed on loopback over HTTPS, signed by an authority made for the run.
class FeedServer {
public:
    // Port 0 lets the system pick a free port, so tests take their addresses from url() instead of
    // writing them out.
    FeedServer() : certificates_("127.0.0.1"), server_("127.0.0.1", 0, certificates_)
    {
        server_.setHandler("/feed.json", [](const HttpsServicePeer::Request&) { return HttpsServicePeer::Reply{200, kFeed, {}, {}}; });
        server_.setHandler("/broken", [](const HttpsServicePeer::Request&) { return HttpsServicePeer::Reply{500, "broken", {}, {}}; });
    }
    std::string url(const std::string& path) const { return "https://" + server_.host() + path; }
    const std::string& caFile() const { return certificates_.caFile(); }
    std::vector<HttpsServicePeer::Request> requests() const { return server_.requests(); }

private:
    // Must stay declared before server_: members are built in this order and destroyed in reverse,
    // so the certificates are there for the server's whole life.
    TestCertificates certificates_;
    HttpsServicePeer server_;
};

} // namespace

TEST(UpdaterTest, AFeedServedOverHttpsNamesTheNewerRelease)
{
    FeedServer server;
    MainQueue queue;
    // The order compares 0.1.0 with the feed's 0.3.0 number by number; 1 is less than 3, so the
    // release is newer.
    Updater updater({server.url("/feed.json"), "0.1.0", order, server.caFile(), 10}, queue);
    auto outcome = check(updater, queue);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updater::Outcome::Kind::newer) << outcome->error;
    EXPECT_EQ(outcome->newest.version, "0.3.0");
    EXPECT_EQ(outcome->newest.page, "https://example.org/releases/0.3.0");
    EXPECT_TRUE(updater.canCheckForUpdates.get());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");

    // Equal versions compare as 0, which must not be offered as an update.
    Updater same({server.url("/feed.json"), "0.3.0", order, server.caFile(), 10}, queue);
    outcome = check(same, queue);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updater::Outcome::Kind::upToDate);
}

TEST(UpdaterTest, AnUntrustedCertificateOrAnErrorStatusIsAFailure)
{
    FeedServer server;
    MainQueue queue;
    // The system's certificates only: the test certificate is not among them.
    Updater untrusted({server.url("/feed.json"), "0.1.0", order, "", 10}, queue);
    auto outcome = check(untrusted, queue);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updater::Outcome::Kind::failed);
    // Given the right certificate file, so the failure comes from the status and not from the
    // connection; the error has to name the 500.
    Updater broken({server.url("/broken"), "0.1.0", order, server.caFile(), 10}, queue);
    outcome = check(broken, queue);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updater::Outcome::Kind::failed);
    EXPECT_NE(outcome->error.find("500"), std::string::npos) << outcome->error;
}
