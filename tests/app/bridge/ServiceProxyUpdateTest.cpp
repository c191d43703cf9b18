// The proxy on the real core, connected to a fake unit's WebSocket side that also answers the unit's update
// paths on port 80, with the fake update service over HTTPS and an image server: what the screens show of a
// unit's software update follows a real check, a real update and a cancel. Runs in a private network namespace.

#include "ServiceProxyFixture.h"

#include "OstraUpdatePeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Sorvane::App;

namespace {

// Drives software updates of a unit from the first check to the installed image or a cancel, and
// compares what the published values show on the way. checkedUnit connects and waits for the
// automatic check to find new software; follow then starts an update and records a snapshot at
// each message change until progress ends. Messages carry arguments after their key, so the tests
// compare the part before the first space: "SRMessageDownloadingUpdate 42" gives
// "SRMessageDownloadingUpdate", and a text without a space is kept whole.
std::string keyOf(const std::string& text)
{
    return text.substr(0, text.find(' '));
}

} // namespace

class ServiceProxyUpdateTest : public ServiceProxyFixture<ServiceProxyUpdateTest> {
public:
    static constexpr const char* kFolder = "update";

protected:
    // The peers are built here, before SetUp creates the proxy, and live until after TearDown, so
    // they can still answer while the unit is being disconnected.
    ServiceProxyUpdateTest() : peers("127.0.0.153", 1234, 512 * 1024, testRoot() / "config" / "sorvane" / "settings.json")
    {
    }

    void TearDown() override
    {
        // A test can end, or fail, with the unit still connected. It is released while the proxy
        // still exists; the result of the wait is ignored so that the base's TearDown runs in
        // either case.
        if (proxy_->connectedWith().get()->id != Machine::noMachine()->id) {
            proxy_->disconnectMachine();
            drainUntil([&] { return proxy_->connectedWith().get()->id == Machine::noMachine()->id; });
        }
        ServiceProxyFixture::TearDown();
    }

    // Connects; the proxy checks an initialised Ostra unit for software by itself.
    MachinePtr checkedUnit()
    {
        auto unit = Machine::make("127.0.0.153", Machine::ConnexionMode::webSocket);
        unit->name = "Ostra";
        proxy_->connectMachine(unit);
        // EXPECT is used because an ASSERT can only return from a void function. On a timeout the
        // unit is still returned, and the caller's own checks then fail too.
        EXPECT_TRUE(drainUntil([&] { return unit->isSoftwareUpdateAvailable.get(); }))
            << "message: " << unit->message.get() << ", class " << static_cast<int>(unit->classId);
        return unit;
    }

    struct Shown {
        std::string message;
        float progress;
        bool cancellable;
        bool inProgress;
    };
    // What the update screens show, each time the message changes, until the update is no longer in progress. The
    // message is written first of a report, so the other values are the report's before it.
    std::vector<Shown> follow(const MachinePtr& unit, const std::function<void()>& start,
                              const std::function<void(const Shown&)>& each = {})
    {
        std::vector<Shown> shown;
        // Without this flag the wait below could end before the update has begun, when the
        // in-progress value is still false. It is set at the first message change that finds the
        // value true, which may be the second one, as the message comes first.
        bool began = false;
        // Held until the function returns, because the handler refers to shown and began.
        auto subscription = unit->updatesMessage.onChange([&](const std::string& message) {
            shown.push_back({message, unit->updatesProgress.get(), unit->isUpdatesCancellable.get(),
                             unit->isSoftwareUpdateInProgress.get()});
            began = began || unit->isSoftwareUpdateInProgress.get();
            // Called inside the change handler, so a caller can act in the middle of the update,
            // as the cancel test does.
            if (each)
                each(shown.back());
        });
        start();
        EXPECT_TRUE(drainUntil([&] { return began && !unit->isSoftwareUpdateInProgress.get(); }))
            << shown.size() << " texts, the last \"" << unit->updatesMessage.get() << "\"";
        return shown;
    }

    Testing::OstraUpdatePeers peers;
};

TEST_F(ServiceProxyUpdateTest, ACheckShowsTheNewSoftwareOfTheUnit)
{
    MachinePtr unit = checkedUnit();
    EXPECT_EQ(unit->srpid, Testing::OstraUpdatePeers::srpidFor(1234));
    EXPECT_EQ(unit->newSoftwareVersion.get(), "2.1.0");
    EXPECT_EQ(unit->newSoftwareVersionReleaseNotesUrl.get(), "https://notes.example/2.1.0");
    EXPECT_FALSE(unit->isSoftwareUpdateUpToDate.get()) << "2.0.0 is installed";
    EXPECT_FALSE(unit->isSoftwareUpdateInProgress.get());
    EXPECT_FALSE(unit->isSoftwareUpdateDownloaded.get());
    EXPECT_EQ(keyOf(unit->softwareUpdateMessage.get()), "SRMessageSoftwareAvailable");
}

TEST_F(ServiceProxyUpdateTest, TheUpdateScreensFollowARealUpdateToItsEnd)
{
    // Slows the image server so that the download lasts long enough to report progress between 0
    // and 1.
    peers.images.setSlowPause(std::chrono::milliseconds(5));
    MachinePtr unit = checkedUnit();
    const auto shown = follow(unit, [&] { proxy_->startSoftwareUpdate(unit); });

    // Repeats in a row are folded: download texts at 10 and 20 percent give one step. A key that
    // came back after another would be listed again, so the comparison also checks the order.
    std::vector<std::string> steps;
    for (const Shown& s : shown)
        if (steps.empty() || steps.back() != keyOf(s.message))
            steps.push_back(keyOf(s.message));
    EXPECT_EQ(steps, (std::vector<std::string>{"SRMessageUpdateIsPending", "SRMessageDownloadingUpdate",
                                               "SRMessageVerifyFileIntegrity", "SRMessageWaitingForInstall",
                                               "SRMessageInstallUpdate", "SRMessageCheckingFile",
                                               "SRMessageInstallationStart", "SRMessageInstallingUpdate",
                                               "SRMessageRebootInProgress"}));
    // Both bounds are strict, which skips the snapshots from before the first progress report and
    // from the full download.
    const auto downloading = std::find_if(shown.begin(), shown.end(), [](const Shown& s) {
        return keyOf(s.message) == "SRMessageDownloadingUpdate" && s.progress > 0.0f && s.progress < 1.0f;
    });
    ASSERT_NE(downloading, shown.end()) << "the download's progress is shown";
    EXPECT_TRUE(downloading->cancellable);
    // Reads the number after the first space. It is only checked for its range, since the progress
    // in the same snapshot belongs to the report before.
    const double percent = std::stod(downloading->message.substr(downloading->message.find(' ') + 1));
    EXPECT_TRUE(percent > 0.0 && percent <= 100.0) << downloading->message;
    const auto installing = std::find_if(shown.begin(), shown.end(),
                                         [](const Shown& s) { return keyOf(s.message) == "SRMessageInstallingUpdate"; });
    // Stops the test here if no such text was shown, since the next lines read through the
    // iterator.
    ASSERT_NE(installing, shown.end());
    EXPECT_FALSE(installing->cancellable) << "an installation under way cannot be cancelled";
    EXPECT_EQ(installing->progress, -1.0f) << "no measure of an installation's progress";
    EXPECT_EQ(unit->updatesProgress.get(), 1.0f);
    EXPECT_FALSE(unit->isSoftwareUpdateInProgress.get());
    EXPECT_EQ(peers.unit.lastUpload()->fileName, "ostra-2.1.0.img");
}

TEST_F(ServiceProxyUpdateTest, ACancelFromTheScreenStopsTheDownload)
{
    // A longer pause than in the full update, so that the cancel arrives while the image is still
    // being sent.
    peers.images.setSlowPause(std::chrono::milliseconds(100));
    MachinePtr unit = checkedUnit();
    // Download texts may still arrive after the cancel; the flag keeps the request to one.
    bool cancelled = false;
    const auto shown = follow(unit, [&] { proxy_->startSoftwareUpdate(unit); }, [&](const Shown& s) {
        // Progress above 0 means that an earlier report has already measured some of the download,
        // so the cancel meets a transfer under way.
        if (!cancelled && s.progress > 0.0f && keyOf(s.message) == "SRMessageDownloadingUpdate") {
            cancelled = true;
            proxy_->cancelUpdates(unit);
        }
    });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(keyOf(shown.back().message), "SRMessageInstallationCancelled");
    EXPECT_TRUE(unit->isUpdatesCancellable.get());
    // Progress also ends at 1 after a cancel, so a full value means that the update is over, not
    // that it succeeded.
    EXPECT_EQ(unit->updatesProgress.get(), 1.0f);
    // The unit got no request on this path, so the cancel took effect before anything was handed
    // to it there.
    EXPECT_EQ(peers.unit.count("/file/system/swupdate/update"), 0);
}
