// The manager's check and update flows against the fake unit, the fake update service and the image server,
// with the service host and its authority taken from the user's settings.
#include "update/UpdatesManager.h"

#include "update/UpdateSettings.h"

#include "DownloadServer.h"
#include "FakeUpdateService.h"
#include "FileTree.h"
#include "LogCapture.h"
#include "UnitStatusFetch.h"
#include "UpdateNotificationRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

using Sorvane::Communication::Update::UpdateSettings;
using Sorvane::Communication::Update::UpdatesManager;
using SorvaneTest::DownloadServer;
using SorvaneTest::FakeUpdateService;
using SorvaneTest::UnitHttpPeer;
using SorvaneTest::UpdateNotificationRecorder;

namespace {

namespace fs = std::filesystem;
using Statuses = std::vector<std::string>;

int count(const Statuses& statuses, const std::string& line)
{
    return static_cast<int>(std::count(statuses.begin(), statuses.end(), line));
}

class UpdatesManagerFlowsTest : public ::testing::Test {
protected:
    UpdatesManagerFlowsTest()
        : unitStatus("{}"),
          unit("127.0.0.1", 0), images("127.0.0.1", 0),
          service("127.0.0.1", 0, [this](std::string_view) { return document; })
    {
        fs::create_directories(root / "config" / "sorvane");
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        std::ofstream(root / "config" / "sorvane" / "settings.json")
            << "{\"" << UpdateSettings::kServiceHostKey << "\":\"" << service.host() << "\",\""
            << UpdateSettings::kDevelopmentServiceHostKey << "\":\"127.0.0.1:1\",\"" << UpdateSettings::kCAFileKey
            << "\":\"" << service.caFile() << "\"}";
        unit.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
        const std::string image(512 * 1024, 'u');
        images.setImage(image);
        document = "{\"targetSystemVersion\":\"2.1.0\",\"targetSystemImageURL\":\"" + images.url("/slow?key=u-2.1.img") +
                   "\",\"targetSystemImageMD5\":\"" + SorvaneTest::md5Of(image) + "\"}";
    }
    ~UpdatesManagerFlowsTest() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
    }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-flows"};
    const fs::path root = temporary.path();
    std::string document;
    StatusPeers::UnitStatusPeer unitStatus;
    UnitHttpPeer unit;
    DownloadServer images;
    FakeUpdateService service;
};

TEST_F(UpdatesManagerFlowsTest, ACheckKeepsTheDocumentTheNextCheckReportsFirst)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates((root / "cache").string());
    updates.checkSecureUpdates(unit.authority(), 1234, false);
    const Statuses first = recorder.statuses();
    EXPECT_EQ(Statuses(first.begin(), first.begin() + 3),
              (Statuses{"Secure Check Local 1", "Secure Check Local 2", "Secure Check Local 200"}))
        << "nothing cached yet";
    EXPECT_EQ(first.back(), "Undefined 200");
    EXPECT_EQ(count(first, "Secure Check Commit to Server 0"), 1);
    EXPECT_TRUE(updates.findCommand(1234, ~0).isNull());

    UpdateNotificationRecorder again;
    updates.checkSecureUpdates(unit.authority(), 1234, false);
    EXPECT_EQ(again.statuses()[2], "Secure Check Local 0");
    EXPECT_EQ(service.requests().size(), 4u);
}

TEST_F(UpdatesManagerFlowsTest, ADevelopmentUnitAsksTheDevelopmentService)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates((root / "cache").string());
    updates.checkSecureUpdates(unit.authority(), 1234, true);
    EXPECT_EQ(count(recorder.statuses(), "Secure Check Initiate 100"), 1);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(UpdatesManagerFlowsTest, ASecondCheckWhileOneIsUnderWayOnlyReportsTheCache)
{
    SorvaneTest::LogCapture log;
    std::promise<void> fetching, release;
    auto released = release.get_future().share();
    unit.setStatusFetchReply([&, fetch = SorvaneTest::statusFetch(unitStatus)](const UnitHttpPeer::Request& request) {
        fetching.set_value();
        released.wait();
        return fetch(request);
    });
    UpdatesManager updates((root / "cache").string());
    std::thread first([&] { updates.checkSecureUpdates(unit.authority(), 1234, false); });
    fetching.get_future().wait();
    updates.checkSecureUpdates(unit.authority(), 1234, false);
    EXPECT_TRUE(log.logged("[update/status] Another secure check update is waiting for srpid (1234) !"));
    release.set_value();
    first.join();
    EXPECT_EQ(unit.count("/rpc/system/license/v1/status_fetch"), 1);
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(UpdatesManagerFlowsTest, ACancelledDownloadStopsTheUpdateAndKeepsTheCheck)
{
    UpdatesManager updates((root / "cache").string());
    updates.checkSecureUpdates(unit.authority(), 1234, false);
    ASSERT_TRUE(fs::exists(updates.checkCachePath(1234)));
    images.setSlowPause(std::chrono::milliseconds(50));

    UpdateNotificationRecorder recorder;
    std::thread update([&] { updates.updateUnit(unit.authority(), 1234, true, false); });
    ASSERT_TRUE(images.waitForRequest("/slow"));
    EXPECT_EQ(updates.findCommand(1234, UpdatesManager::kSoftwareUpdateMask)->displayName(), "Download");
    updates.cancelUpdates(1234);
    update.join();

    const Statuses seen = recorder.statuses();
    EXPECT_EQ(count(seen, "Download 103"), 1);
    EXPECT_EQ(seen.back(), "Undefined 200");
    EXPECT_EQ(count(seen, "Upload 2") + count(seen, "Cleanup 2"), 0) << "nothing runs after the cancel";
    EXPECT_TRUE(fs::exists(updates.checkCachePath(1234))) << "the check stays for the next try";
    EXPECT_FALSE(updates.isSoftwareUpdateDownloaded(1234));
    EXPECT_EQ(unit.count("/file/system/swupdate/update"), 0);
}

} // namespace
