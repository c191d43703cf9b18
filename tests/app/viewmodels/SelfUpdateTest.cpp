/*
 * Checks the program's own update check, from the text of the release feed to the words in the
 * dialog. Updater::outcomeOf turns a feed, the running version and a version order into an
 * outcome, and SelfUpdateViewModel turns that outcome into title, message and buttons.
 * CheckForUpdatesViewModel guards the menu item and starts the check. The result of a running
 * check arrives through the main queue, so a test has to drain that queue before it can see it.
 */
#include "viewmodels/CheckForUpdatesViewModel.h"
#include "viewmodels/SelfUpdateViewModel.h"

#include "selfupdate/Updater.h"

#include "foundation/MainQueue.h"
#include "foundation/Strings.h"

#include "DottedVersionOrder.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Sorvane;
using Platform::Updater;

namespace {

// The comparison is handed to the updater from outside, so the tests pass their own.
constexpr auto order = SorvaneTest::dottedVersionOrder;

} // namespace

TEST(SelfUpdateTest, TheFeedsNewestReleaseIsComparedWithOurs)
{
    // The newest release is neither first by position nor by text: compared as strings, 0.2.0
    // would beat 0.10.1, but by number 10 is greater than 2. The last three entries have a
    // malformed version, a version that is no string, and no object at all; they are skipped
    // without spoiling the good ones.
    const char* feed = R"({"releases": [
        {"version": "0.2.0", "notes": "Older", "page": "https://example.org/0.2.0"},
        {"version": "0.10.1", "notes": "Newest", "page": "https://example.org/0.10.1"},
        {"version": "9.9.9; rm -rf", "notes": "not a version"},
        {"version": 12},
        "junk"]})";
    auto newer = Updater::outcomeOf(feed, "0.1.0", order);
    EXPECT_EQ(newer.kind, Updater::Outcome::Kind::newer);
    EXPECT_EQ(newer.newest, (Updater::Release{"0.10.1", "Newest", "https://example.org/0.10.1"}));
    EXPECT_EQ(Updater::outcomeOf(feed, "0.10.1", order).kind, Updater::Outcome::Kind::upToDate);
    // A running version above everything in the feed also counts as up to date.
    EXPECT_EQ(Updater::outcomeOf(feed, "1.0.0", order).kind, Updater::Outcome::Kind::upToDate);
}

TEST(SelfUpdateTest, AFeedThatIsNoListOrOnlyBadEntriesFails)
{
    // An empty release list is a failure too, not a sign of being up to date, and each failure
    // must carry an error text.
    for (const char* feed : {"", "[]", "{\"releases\": {}}", "{\"releases\": []}", "{\"releases\": [{\"version\": \"x\"}]}",
                             "<html>"}) {
        auto outcome = Updater::outcomeOf(feed, "0.1.0", order);
        EXPECT_EQ(outcome.kind, Updater::Outcome::Kind::failed) << feed;
        EXPECT_FALSE(outcome.error.empty()) << feed;
    }
}

TEST(SelfUpdateTest, APageThatIsNotAnHttpsAddressIsDropped)
{
    auto outcome = Updater::outcomeOf(
        R"({"releases": [{"version": "2.0.0", "notes": "n", "page": "file:///etc/passwd"}]})", "0.1.0", order);
    // The bad page costs the release its link but not its place: it is still offered as newer.
    EXPECT_EQ(outcome.kind, Updater::Outcome::Kind::newer);
    EXPECT_EQ(outcome.newest.page, "");
    App::SelfUpdateViewModel model(outcome, Platform::Strings::english());
    EXPECT_FALSE(model.showsCancelButton) << "without a page there is only OK";
    EXPECT_EQ(model.actionLabel, "OK");
}

TEST(SelfUpdateTest, TheMessageSaysWhatTheCheckFound)
{
    const auto& strings = Platform::Strings::english();
    // The fields are the kind, the running version, the release found and the error text.
    Updater::Outcome upToDate{Updater::Outcome::Kind::upToDate, "0.1.0", {"0.1.0", "", ""}, ""};
    App::SelfUpdateViewModel same(upToDate, strings);
    EXPECT_EQ(same.title, "Sorvane Remote is up to date");
    EXPECT_EQ(same.message, "You have the newest version, 0.1.0.");
    EXPECT_FALSE(same.showsCancelButton);

    Updater::Outcome newer{Updater::Outcome::Kind::newer, "0.1.0", {"0.2.0", "Faster meters", "https://example.org/r"}, ""};
    App::SelfUpdateViewModel offer(newer, strings);
    EXPECT_EQ(offer.notes, "Faster meters");
    EXPECT_EQ(offer.releasePage, "https://example.org/r");
    EXPECT_EQ(offer.actionLabel, "Open Release Page");
    EXPECT_TRUE(offer.showsCancelButton);
    EXPECT_NE(offer.message.find("0.2.0"), std::string::npos);

    Updater::Outcome failed{Updater::Outcome::Kind::failed, "0.1.0", {}, "Could not connect to server"};
    App::SelfUpdateViewModel failure(failed, strings);
    EXPECT_EQ(failure.title, "Cannot check for updates");
    EXPECT_NE(failure.message.find("Could not connect to server"), std::string::npos);
}

TEST(SelfUpdateTest, WithoutAnHttpsFeedTheItemIsDisabled)
{
    Platform::MainQueue queue;
    // The last address has the right scheme but names no host, so a check of the prefix alone
    // would not do.
    for (const char* feed : {"", "http://example.org/feed.json", "file:///tmp/feed.json", "https://"}) {
        Updater updater({feed, "0.1.0", order, "", 20}, queue);
        App::CheckForUpdatesViewModel model(updater);
        EXPECT_FALSE(model.canCheckForUpdates.get()) << feed;
        model.checkForUpdates();
        // The refused check must not post anything to the queue, not even a failure.
        EXPECT_EQ(queue.pendingCount(), 0u);
    }
}

TEST(SelfUpdateTest, TheItemIsDisabledWhileACheckRunsAndAFailureIsReported)
{
    Platform::MainQueue queue;
    // Nothing listens on port 1 of loopback: the check fails at once.
    Updater updater({"https://127.0.0.1:1/feed.json", "0.1.0", order, "", 5}, queue);
    App::CheckForUpdatesViewModel model(updater);
    EXPECT_TRUE(model.canCheckForUpdates.get());
    std::optional<Updater::Outcome> outcome;
    auto subscription = updater.checked.connect([&](const Updater::Outcome& o) { outcome = o; });
    model.checkForUpdates();
    // The item goes off within the call itself, before the queue has been drained.
    EXPECT_FALSE(model.canCheckForUpdates.get());
    model.checkForUpdates(); // a second check while one runs is refused
    // Runs the queued work on this thread until the handler above has stored an outcome, or gives
    // up after ten seconds.
    ASSERT_TRUE(queue.drainUntil([&] { return outcome.has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(outcome->kind, Updater::Outcome::Kind::failed);
    EXPECT_TRUE(model.canCheckForUpdates.get());
}
