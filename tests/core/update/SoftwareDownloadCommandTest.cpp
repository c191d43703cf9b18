// The download against a scripted image server and Debian's nginx, each test in its own network namespace.
#include "update/SoftwareDownloadCommand.h"

#include "CommandStatusLog.h"
#include "DownloadServer.h"
#include "FileTree.h"
#include "LogCapture.h"
#include "NginxServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Sorvane::Communication::Update::SoftwareValuesObject;
using Sorvane::Communication::Update::TransferOptions;
using Sorvane::Communication::Update::Command::SoftwareDownloadCommand;
using SorvaneTest::CommandStatusLog;
using SorvaneTest::DownloadServer;
using SorvaneTest::md5Of;
using SorvaneTest::randomBytes;

namespace {

namespace fs = std::filesystem;
using Steps = std::vector<int>;

class SoftwareDownloadCommandTest : public ::testing::Test {
protected:
    SoftwareDownloadCommandTest()
        : server("127.0.0.1", 0), image(randomBytes(256 * 1024, 7))
    {
        server.setImage(image);
    }

    Poco::AutoPtr<SoftwareDownloadCommand> command(const std::string& url, const std::string& md5,
                                                   TransferOptions options = {})
    {
        values = std::make_shared<SoftwareValuesObject>(imagePath(), md5);
        return new SoftwareDownloadCommand(1234, url, values, options);
    }
    // Runs the command; its statuses with runs of progress folded.
    Steps run(const std::string& url, const std::string& md5, TransferOptions options = {})
    {
        auto download = command(url, md5, options);
        CommandStatusLog log(*download);
        download->execute();
        errorCode = download->errorCode();
        progressReports = log.count(3);
        withoutProgress = log.withoutProgress();
        return log.steps();
    }
    std::string imagePath() const { return (folder / "u-2.1.img").string(); }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string contentOf(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-download"};
    const fs::path folder = temporary.path();
    DownloadServer server;
    std::string image;
    std::shared_ptr<SoftwareValuesObject> values;
    std::int64_t errorCode = 0;
    int progressReports = 0;
    Steps withoutProgress;
};

TEST_F(SoftwareDownloadCommandTest, AWholeImageWithItsDigestIsPutInPlace)
{
    SorvaneTest::LogCapture log;
    EXPECT_EQ(run(server.url("/image?key=u-2.1.img&token=secret"), md5Of(image)), (Steps{2, 3, 4, 0, 200}));
    EXPECT_EQ(contentOf(imagePath()), image);
    EXPECT_EQ(files(), std::vector<std::string>{"u-2.1.img"}) << "nothing but the image is left";
    EXPECT_TRUE(values->isVerified());
    EXPECT_GT(progressReports, 0);
    EXPECT_TRUE(log.logged("[update/software] Start Download: " + server.url("/image")));
    EXPECT_TRUE(log.logged("[update/software] Finish Download: " + server.url("/image")));
    EXPECT_FALSE(log.contains("secret")) << "the query may hold an access key";
    EXPECT_TRUE(log.logged("[update/software] Checksum result: 1"));
}

TEST_F(SoftwareDownloadCommandTest, WithoutADigestTheImageIsTakenUnchecked)
{
    EXPECT_EQ(run(server.url("/image"), ""), (Steps{2, 3, 4, 0, 200}));
    EXPECT_EQ(contentOf(imagePath()), image);
}

TEST_F(SoftwareDownloadCommandTest, ADigestThatDiffersLeavesNoFile)
{
    std::string upper = md5Of(image);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const std::string& md5 : {upper, std::string(32, '0')}) {
        EXPECT_EQ(run(server.url("/image"), md5), (Steps{2, 3, 4, 101, 200})) << md5;
        EXPECT_TRUE(files().empty()) << md5;
        EXPECT_FALSE(values->isVerified());
    }
}

TEST_F(SoftwareDownloadCommandTest, FailedTransfersLeaveNoFileAndSayWhy)
{
    const std::string md5 = md5Of(image);
    TransferOptions quick;
    quick.lowSpeedTime = std::chrono::seconds(1);
    const struct {
        const char* name;
        std::string url;
        std::int64_t error;
    } cases[] = {
        {"not found", server.url("/missing"), 404},
        {"31 redirections", server.url("/redirect/31"), 47},
        {"cut short", server.url("/truncated"), 18},
        {"stalled", server.url("/stall"), 28},
        {"redirected to a file", server.url("/redirect-file"), 1},
        {"not http", "file:///etc/hostname", 1},
        {"no server", "http://127.0.0.1:1/image", 7},
    };
    for (const auto& row : cases) {
        const auto start = std::chrono::steady_clock::now();
        run(row.url, md5, quick);
        EXPECT_EQ(withoutProgress, (Steps{2, 100, 200})) << row.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.name;
        EXPECT_EQ(errorCode, row.error) << row.name;
        EXPECT_TRUE(files().empty()) << row.name;
    }
    EXPECT_EQ(run(server.url("/redirect/30"), md5), (Steps{2, 3, 4, 0, 200})) << "30 redirections are followed";
}

TEST_F(SoftwareDownloadCommandTest, ACachedImageIsHashedAgainBeforeItIsReused)
{
    const std::string md5 = md5Of(image);
    std::ofstream(imagePath(), std::ios::binary) << image;
    EXPECT_EQ(run(server.url("/image"), md5), (Steps{2, 0, 200}));
    EXPECT_EQ(server.count("/image"), 0) << "no request for an image in place";

    std::ofstream(imagePath(), std::ios::binary) << image.substr(0, 1000);
    EXPECT_EQ(run(server.url("/image"), md5), (Steps{2, 3, 4, 0, 200})) << "a damaged copy is fetched again";
    EXPECT_EQ(contentOf(imagePath()), image);

    std::ofstream(imagePath(), std::ios::binary) << "anything";
    EXPECT_EQ(run(server.url("/image"), ""), (Steps{2, 0, 200})) << "nothing to check it against";
}

TEST_F(SoftwareDownloadCommandTest, ACancelStopsTheTransferAndLeavesNoFile)
{
    for (const char* path : {"/slow", "/stall"}) {
        auto download = command(server.url(path), md5Of(image));
        CommandStatusLog log(*download);
        std::thread runner([&] { download->execute(); });
        ASSERT_TRUE(server.waitForRequest(path));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto cancelled = std::chrono::steady_clock::now();
        download->cancel();
        ASSERT_TRUE(log.waitFor(200, std::chrono::seconds(5))) << path;
        // libcurl's next progress call, within about a second; the rest is margin for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(2500)) << path;
        runner.join();
        const Steps steps = log.steps();
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(Steps(steps.end() - 2, steps.end()), (Steps{103, 200})) << path;
        EXPECT_EQ(log.count(100), 0) << path;
        EXPECT_TRUE(files().empty()) << path;
    }
}

TEST_F(SoftwareDownloadCommandTest, AnImageOfUnknownSizeReportsNoProgress)
{
    EXPECT_EQ(run(server.url("/chunked"), md5Of(image)), (Steps{2, 4, 0, 200}));
    EXPECT_EQ(progressReports, 0);
}

TEST_F(SoftwareDownloadCommandTest, AFolderThatCannotBeWrittenFailsTheDownload)
{
    values = std::make_shared<SoftwareValuesObject>((folder / "missing" / "u.img").string(), "");
    Poco::AutoPtr<SoftwareDownloadCommand> download(new SoftwareDownloadCommand(1, server.url("/image"), values));
    CommandStatusLog log(*download);
    download->execute();
    EXPECT_EQ(log.steps(), (Steps{2, 100, 200}));
    EXPECT_EQ(download->errorCode(), 23);
}

TEST_F(SoftwareDownloadCommandTest, ALargeImageFromNginx)
{
    if (SorvaneTest::NginxServer::executable().empty())
        GTEST_SKIP() << "nginx is not installed";
    const fs::path root = folder / "www";
    fs::create_directories(root);
    const std::string large = randomBytes(8 * 1024 * 1024, 7);
    std::ofstream(root / "u-2.1.img", std::ios::binary) << large;
    SorvaneTest::NginxServer nginx("127.0.0.1", 8080, root.string());
    fs::create_directories(folder / "cache");
    values = std::make_shared<SoftwareValuesObject>((folder / "cache" / "u-2.1.img").string(), md5Of(large));
    Poco::AutoPtr<SoftwareDownloadCommand> download(
        new SoftwareDownloadCommand(1, nginx.url("/u-2.1.img?key=u-2.1.img"), values));
    CommandStatusLog log(*download);
    download->execute();
    EXPECT_EQ(log.steps(), (Steps{2, 3, 4, 0, 200}));
    EXPECT_EQ(contentOf(values->imagePath()), large);
    EXPECT_EQ(download->displayName(), "Download");
    EXPECT_EQ(download->kind(), 0x10);
}

} // namespace
