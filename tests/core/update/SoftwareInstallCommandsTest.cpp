// Upload, install verification and reboot against the fake unit's update side, each test in its own network
// namespace.
#include "update/MachineRebootCommand.h"
#include "update/SoftwareUploadComand.h"
#include "update/SoftwareVerifyInstallCommand.h"

#include "CommandStatusLog.h"
#include "FileTree.h"
#include "LogCapture.h"
#include "UnitHttpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Sorvane::Communication::Update::SoftwareValuesObject;
using Sorvane::Communication::Update::Command::MachineRebootCommand;
using Sorvane::Communication::Update::Command::SoftwareUploadComand;
using Sorvane::Communication::Update::Command::SoftwareVerifyInstallCommand;
using SorvaneTest::CommandStatusLog;
using SorvaneTest::md5Of;
using SorvaneTest::UnitHttpPeer;

namespace {

namespace fs = std::filesystem;
using Steps = std::vector<int>;
using Reply = UnitHttpPeer::Reply;

class SoftwareInstallCommandsTest : public ::testing::Test {
protected:
    SoftwareInstallCommandsTest()
        : unit("127.0.0.1", 0), image(3 * 1024 * 1024 + 17, 'i')
    {
        std::ofstream(imagePath(), std::ios::binary) << image;
    }

    std::string imagePath() const { return (folder / "u-2.1.img").string(); }
    std::string url(const std::string& path) const { return "http://" + unit.authority() + path; }

    Steps upload(const std::string& md5)
    {
        auto values = std::make_shared<SoftwareValuesObject>(imagePath(), md5);
        Poco::AutoPtr<SoftwareUploadComand> command(
            new SoftwareUploadComand(1234, url("/file/system/swupdate/update"), values));
        CommandStatusLog log(*command);
        command->execute();
        errorCode = command->errorCode();
        return log.steps();
    }
    Steps verify(std::vector<Reply> replies)
    {
        unit.setInstallReplies(std::move(replies));
        auto values = std::make_shared<SoftwareValuesObject>(imagePath(), md5Of(image));
        Poco::AutoPtr<SoftwareVerifyInstallCommand> command(new SoftwareVerifyInstallCommand(
            1234, url("/rest/system/swupdate"), values, {}, std::chrono::milliseconds(10)));
        CommandStatusLog log(*command);
        command->execute();
        errorCode = command->errorCode();
        return log.all();
    }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-install"};
    const fs::path folder = temporary.path();
    UnitHttpPeer unit;
    std::string image;
    std::int64_t errorCode = 0;
};

TEST_F(SoftwareInstallCommandsTest, TheUploadSendsTheCheckedImageAsOnePart)
{
    SorvaneTest::LogCapture log;
    EXPECT_EQ(upload(md5Of(image)), (Steps{2, 3, 0, 200}));
    const auto sent = unit.lastUpload();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->parts, 1);
    EXPECT_EQ(sent->name, "  ") << sent->disposition;
    EXPECT_EQ(sent->fileName, "u-2.1.img");
    EXPECT_EQ(sent->bytes, image.size());
    EXPECT_EQ(sent->md5, md5Of(image));
    EXPECT_TRUE(log.logged("[update/software] Start Upload: " + url("/file/system/swupdate/update")));
    EXPECT_TRUE(log.logged("[update/software] Finish Upload: " + url("/file/system/swupdate/update")));
}

TEST_F(SoftwareInstallCommandsTest, AnImageThatIsNotTheAnnouncedOneIsNeverSent)
{
    for (const std::string& md5 : {std::string(), md5Of("another image")}) {
        EXPECT_EQ(upload(md5), (Steps{2, 101, 200})) << "'" << md5 << "'";
        EXPECT_EQ(unit.count("/file/system/swupdate/update"), 0);
    }
    fs::remove(imagePath());
    EXPECT_EQ(upload(md5Of(image)), (Steps{2, 100, 200}));
    EXPECT_EQ(errorCode, 26) << "a missing image is a read error";
}

TEST_F(SoftwareInstallCommandsTest, AnUploadTheUnitRefusesFails)
{
    unit.setUploadReply(Reply{500, "", {}});
    const Steps steps = upload(md5Of(image));
    EXPECT_EQ(Steps(steps.end() - 2, steps.end()), (Steps{100, 200}));
    EXPECT_EQ(errorCode, 500);
}

TEST_F(SoftwareInstallCommandsTest, ACancelledUploadEndsWithoutAFailure)
{
    unit.setUploadPause(std::chrono::milliseconds(20));
    auto values = std::make_shared<SoftwareValuesObject>(imagePath(), md5Of(image));
    Poco::AutoPtr<SoftwareUploadComand> command(
        new SoftwareUploadComand(1234, url("/file/system/swupdate/update"), values));
    CommandStatusLog log(*command);
    std::thread runner([&] { command->execute(); });
    ASSERT_TRUE(log.waitFor(3));
    const auto cancelled = std::chrono::steady_clock::now();
    command->cancel();
    ASSERT_TRUE(log.waitFor(200));
    // libcurl's next progress call, within about a second; the rest is margin for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(2500));
    runner.join();
    const Steps steps = log.steps();
    EXPECT_EQ(Steps(steps.end() - 2, steps.end()), (Steps{103, 200}));
    EXPECT_EQ(log.count(100), 0);
    EXPECT_EQ(log.count(0), 0);
}

TEST_F(SoftwareInstallCommandsTest, VerifyInstallFollowsTheUnitToTheEnd)
{
    const Reply running = UnitHttpPeer::installState(true, false), installing = UnitHttpPeer::installState(true, true),
                success = UnitHttpPeer::installState(false, false, "SYM('success')");
    const Reply restarting{503, "", {}};
    const struct {
        const char* name;
        std::vector<Reply> replies;
        Steps steps;
        std::int64_t error;
    } cases[] = {
        {"began, installed, succeeded", {running, installing, installing, success}, {2, 5, 6, 0, 200}, 0},
        {"no update_running, only b_updating", {UnitHttpPeer::installState(std::nullopt, true),
                                                UnitHttpPeer::installState(std::nullopt, false, "SYM('success')")},
         {2, 6, 0, 200}, 0},
        {"a result that is not the symbol", {installing, UnitHttpPeer::installState(false, false, "success")},
         {2, 5, 6, 102, 200}, 0},
        {"one failed poll while it restarts", {running, installing, restarting, success}, {2, 5, 6, 0, 200}, 0},
        {"never began", {UnitHttpPeer::installState(std::nullopt, false)}, {2, 100, 200}, 1000},
        {"gone for good", {installing, restarting}, {2, 5, 6, 100, 200}, 503},
        {"no b_updating", {Reply{200, R"({"update_running":true})", {}}}, {2, 5, 100, 200}, 600},
        {"not an object", {Reply{200, "[1,2]", {}}}, {2, 100, 200}, 600},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(verify(row.replies), row.steps) << row.name;
        EXPECT_EQ(errorCode, row.error) << row.name;
    }
}

TEST_F(SoftwareInstallCommandsTest, AUnitThatNeverBeginsIsPolledTenTimes)
{
    SorvaneTest::LogCapture log;
    verify({UnitHttpPeer::installState(false, false)});
    EXPECT_EQ(unit.count("/rest/system/swupdate"), 10);
    const auto request = unit.requests().front();
    EXPECT_EQ(request.headers.at("accept"), "application/json");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.headers.at("charsets"), "utf-8");
    EXPECT_TRUE(log.logged("[update/software] Send Request: " + url("/rest/system/swupdate")));
}

TEST_F(SoftwareInstallCommandsTest, ACancelEndsThePollingAtOnce)
{
    unit.setInstallReplies({UnitHttpPeer::installState(true, true)});
    auto values = std::make_shared<SoftwareValuesObject>(imagePath(), "");
    Poco::AutoPtr<SoftwareVerifyInstallCommand> command(
        new SoftwareVerifyInstallCommand(1234, url("/rest/system/swupdate"), values));
    CommandStatusLog log(*command);
    std::thread runner([&] { command->execute(); });
    ASSERT_TRUE(log.waitFor(6, std::chrono::seconds(5)));
    command->cancel();
    ASSERT_TRUE(log.waitFor(200, std::chrono::milliseconds(900))) << "the one-second pause is cut short";
    runner.join();
    EXPECT_EQ(log.all(), (Steps{2, 5, 6, 103, 200}));
    EXPECT_EQ(unit.count("/rest/system/swupdate"), 1);
}

TEST_F(SoftwareInstallCommandsTest, TheRebootAsksOnceAndReadsTheStatus)
{
    const struct {
        const char* name;
        int status;
        Steps steps;
        std::int64_t error;
    } cases[] = {{"no content", 204, {2, 0, 200}, 0}, {"refused", 500, {2, 100, 200}, 500}};
    for (const auto& row : cases) {
        unit.setRebootReply(Reply{row.status, "", {}});
        Poco::AutoPtr<MachineRebootCommand> reboot(new MachineRebootCommand(1234, url("/rest/system/tac2/")));
        CommandStatusLog log(*reboot);
        reboot->execute();
        EXPECT_EQ(log.all(), row.steps) << row.name;
        EXPECT_EQ(reboot->errorCode(), row.error) << row.name;
    }
    const auto request = unit.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, R"({"reboot": true})");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");

    Poco::AutoPtr<MachineRebootCommand> away(new MachineRebootCommand(1234, "http://127.0.0.1:1/rest/system/tac2/"));
    away->execute();
    EXPECT_EQ(away->errorCode(), 7) << "no unit there";
    EXPECT_EQ(away->displayName(), "Reboot");
    EXPECT_EQ(away->kind(), 0x80000);
}

} // namespace
