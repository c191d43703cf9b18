// Software updates through the core's C functions alone, as a user interface starts them: against the fake
// unit's update side, the fake update service over HTTPS and the scripted image server, with the home folder,
// the settings and the cache in a temporary tree. Each test runs in a process and network namespace of its own.

#include "service/sorvane_core.h"

#include "update/UpdateSettings.h"

#include "DownloadServer.h"
#include "FakeUpdateService.h"
#include "CoreCallbacks.h"
#include "FileTree.h"
#include "UnitStatusFetch.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Sorvane::Communication::Update::UpdateSettings;
using SorvaneTest::CoreCallbacks;
using SorvaneTest::DownloadServer;
using SorvaneTest::FakeUpdateService;
using SorvaneTest::md5Of;
using SorvaneTest::UnitHttpPeer;
using Steps = std::vector<std::string>;
using namespace std::chrono_literals;

// The same number stands in the status text given to unitStatus and in the cache file name the
// tests expect, so the three change together.
constexpr int kSrpid = 5243171;

// The service messages so far, parsed.
std::vector<nlohmann::json> messages()
{
    // Text that is not valid JSON makes parse throw, which fails the running test.
    std::vector<nlohmann::json> parsed;
    for (const std::string& text : CoreCallbacks::messages())
        parsed.push_back(nlohmann::json::parse(text));
    return parsed;
}

// The temporary tree and the core last for the whole process, while the fake unit, image server
// and update service are built anew for each test. The constructor writes the service's address
// and CA file into the settings, and the service answers with the document that setImage last
// composed, whose URL leads to the image server.
class BridgeUpdateTest : public ::testing::Test {
protected:
    // The core reads its folders once per process: they are set before its first call.
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string. The XDG
        // variables are set besides HOME because inherited values would otherwise point outside
        // the tree.
        std::string pattern = (fs::temp_directory_path() / "sorvane-bridge-update-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / ".config" / "sorvane");
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / ".cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / ".local/share").c_str(), 1);
        CoreCallbacks::install();
    }
    static void TearDownTestSuite()
    {
        // The shut-down test has already stopped the core and says so through this flag. The tree
        // is removed only once the core has been shut down.
        if (!shutDown)
            core_shutdown();
        fs::remove_all(root);
    }

    // The peers are given port 0, so the system picks free ports; the real addresses are read back
    // through host(), authority() and url(). The service's callback captures this and runs
    // document() for its answer.
    BridgeUpdateTest()
        : unitStatus(R"({"srpid":5243171,"version":"2.0.0"})"), unit("127.0.0.1", 0), images("127.0.0.1", 0),
          service("127.0.0.1", 0, [this](std::string_view) { return document(); }), image(256 * 1024, 'u')
    {
        unit.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
        installSucceeds();
        images.setImage(image);
        // The stream is a temporary that closes at the end of the statement, so the settings are
        // fully on disk before the core is called below.
        std::ofstream(root / ".config" / "sorvane" / "settings.json")
            << nlohmann::json{{UpdateSettings::kServiceHostKey, service.host()},
                              {UpdateSettings::kCAFileKey, service.caFile()}}
                   .dump();
        setImage("/image", md5Of(image));
        // The messages are cleared after the cache, so that anything reported while clearing it
        // does not count in the test.
        core_clear_cache();
        clearMessages();
    }

    // Has to agree with the XDG_CACHE_HOME set in SetUpTestSuite.
    static fs::path cache() { return root / ".cache" / "Sorvane"; }

    void installSucceeds()
    {
        // Three replies for one installation, the last carrying the success text. The test that
        // updates twice scripts them again before its second run.
        unit.setInstallReplies({UnitHttpPeer::installState(true, false), UnitHttpPeer::installState(true, true),
                                UnitHttpPeer::installState(false, false, "SYM('success')")});
    }

    std::string document() const
    {
        // The copy is made under the lock, because the service can ask for the document while a
        // test is replacing it.
        std::lock_guard lock(documentMutex);
        return documentText;
    }
    void setImage(const std::string& path, const std::string& md5)
    {
        std::lock_guard lock(documentMutex);
        // The path only selects how the image server behaves (/image, /missing, /slow). The file
        // name seen in the cache and in the upload, u-2.1.img, is the last part of the key
        // parameter.
        imageUrl = images.url(path + "?key=images/u-2.1.img&access=secret");
        documentText = nlohmann::json{{"targetSystemVersion", "2.1.0"},
                                      {"targetSystemVersionChangeLog", "https://notes.example/2.1.0"},
                                      {"targetSystemImageURL", imageUrl},
                                      {"targetSystemImageMD5", md5}}
                           .dump();
    }

    static void clearMessages() { CoreCallbacks::clearMessages(); }
    static std::vector<nlohmann::json> withKey(const std::string& key)
    {
        // Keeps the order of arrival, so back() is the latest message with that key. A message
        // without a key reads as an empty one and is passed over.
        std::vector<nlohmann::json> found;
        for (const auto& m : messages())
            if (m.value("key", "") == key)
                found.push_back(m);
        return found;
    }
    // The update steps' messages as "<key> <status>", progress (3) left out.
    static Steps steps()
    {
        // The number of progress messages depends on timing; without them the sequence can be
        // compared exactly.
        Steps found;
        for (const auto& m : messages()) {
            const std::string key = m.value("key", "");
            if ((key == "download" || key == "upload" || key == "verifyInstall") && m["status"] != 3)
                found.push_back(key + " " + std::to_string(m["status"].get<int>()));
        }
        return found;
    }
    // The first message of that step and status.
    static nlohmann::json step(const std::string& key, int status)
    {
        // Without a match the result is a null value, which a caller can test with is_null before
        // reading its fields.
        for (const auto& m : messages())
            if (m.value("key", "") == key && m["status"] == status)
                return m;
        return {};
    }
    static bool waitForStep(const std::string& key, int status)
    {
        std::size_t read = 0; // each message is parsed once, however often the wait wakes
        // Resuming at read relies on the list only growing: clearing the messages during a wait
        // would leave the index beyond the new texts.
        return CoreCallbacks::waitForMessages([&](const CoreCallbacks::Texts& texts) {
            for (; read < texts.size(); ++read) {
                const auto m = nlohmann::json::parse(texts[read]);
                if (m.value("key", "") == key && m["status"] == status)
                    return true;
            }
            return false;
        }, 10s);
    }
    static std::vector<std::string> cacheFiles()
    {
        // Directory order is unspecified, hence the sort before names are compared. The iterator
        // throws if the cache folder does not exist.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(cache()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The tests read the messages straight after this call, so they rely on it returning only once
    // the service's answer has been reported.
    void check() { core_check_updates(unit.authority().c_str(), kSrpid, 0); }
    // Runs the whole update on the calling thread, which is why tests that interfere with it start
    // it on another one. Behind a running check it is only queued.
    void update() { core_start_update(unit.authority().c_str(), kSrpid, 1, 0, 0); }

    static inline fs::path root;
    static inline bool shutDown = false;
    // Mutable so that the const document() can lock it. It and documentText are declared before
    // service, so they are destroyed after the service whose callback uses them.
    mutable std::mutex documentMutex;
    std::string documentText;
    std::string imageUrl;
    StatusPeers::UnitStatusPeer unitStatus;
    UnitHttpPeer unit;
    DownloadServer images;
    FakeUpdateService service;
    std::string image;
};

TEST_F(BridgeUpdateTest, ACheckReportsTheServicesAnswerAndTheNextOneTheCacheFirst)
{
    check();
    auto checks = withKey("checkSecureUpdates");
    ASSERT_EQ(checks.size(), 1u) << "nothing cached before the first check";
    // The expected message is the service's document plus four fields. Whole objects are compared,
    // so a missing or an additional field fails too.
    nlohmann::json expected = nlohmann::json::parse(document());
    expected["key"] = "checkSecureUpdates";
    expected["srpid"] = kSrpid;
    expected["isSoftwareUpdateInProgress"] = false;
    expected["isSoftwareUpdateDownloaded"] = false;
    EXPECT_EQ(checks[0], expected);

    clearMessages();
    check();
    checks = withKey("checkSecureUpdates");
    ASSERT_EQ(checks.size(), 2u) << "the cached answer, then the service's";
    EXPECT_EQ(checks[0], expected);
    EXPECT_EQ(checks[1], expected);
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"check_updates_5243171.json"});
}

TEST_F(BridgeUpdateTest, AnUpdateDownloadsUploadsAndFollowsTheInstallation)
{
    check();
    clearMessages();
    update();
    // In each step 0 stands for success and 200 closes the step; 200 also follows a failure, as
    // the table in the failure test shows.
    EXPECT_EQ(steps(), (Steps{"download 1", "download 2", "download 4", "download 0", "download 200", "upload 2",
                              "upload 0", "upload 200", "verifyInstall 2", "verifyInstall 5", "verifyInstall 6",
                              "verifyInstall 0", "verifyInstall 200"}));
    const auto progress = step("download", 3);
    ASSERT_FALSE(progress.is_null());
    EXPECT_GT(progress["progress"].get<double>(), 0.0);
    EXPECT_TRUE(progress["isInProgress"].get<bool>());
    EXPECT_EQ(progress["url"], imageUrl);
    EXPECT_EQ(progress["errno"], 0);
    EXPECT_FALSE(step("upload", 3).is_null());
    EXPECT_FALSE(step("verifyInstall", 200)["isInProgress"].get<bool>());
    EXPECT_FALSE(withKey("cacheSize").empty());

    const auto sent = unit.lastUpload();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->name, "  ");
    EXPECT_EQ(sent->fileName, "u-2.1.img");
    EXPECT_EQ(sent->md5, md5Of(image));
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"u-2.1.img"}) << "the check is used up, the image stays";

    // The next update finds the image in the cache and hashes it again instead of fetching it.
    check();
    // The earlier update used up its cached check, but its image is still there, which is what
    // turns this flag true.
    EXPECT_TRUE(withKey("checkSecureUpdates").back()["isSoftwareUpdateDownloaded"].get<bool>());
    clearMessages();
    installSucceeds();
    update();
    const Steps again = steps();
    // Guards the iterator range below, which needs four entries. The missing "download 4" is what
    // sets a cached image apart from a fetched one.
    ASSERT_GE(again.size(), 4u);
    EXPECT_EQ(Steps(again.begin(), again.begin() + 4),
              (Steps{"download 1", "download 2", "download 0", "download 200"}));
    EXPECT_EQ(again.back(), "verifyInstall 200");
    // Counted over both updates, so a second fetch would make it 2.
    EXPECT_EQ(images.count("/image"), 1);
}

TEST_F(BridgeUpdateTest, FailuresEndTheUpdateWithTheirStatusAndLeaveNoPartialFile)
{
    std::string upper = md5Of(image);
    // The same digest in capitals is expected to end in status 101, so the comparison is
    // case-sensitive. The parameter is unsigned char because toupper is undefined for negative
    // values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // path and md5 go into the service's document, uploadStatus is the unit's HTTP reply, and
    // error is the errno of the failure message: the HTTP status for a refused transfer, 0 for a
    // wrong digest, 1000 when the installation does not begin.
    const struct {
        const char* name;
        const char* path;
        std::string md5;
        int uploadStatus;
        bool neverBegins;
        Steps steps;
        std::int64_t error;
    } cases[] = {
        {"an upper-case digest", "/image", upper, 200, false,
         {"download 1", "download 2", "download 4", "download 101", "download 200"}, 0},
        {"no image there", "/missing", md5Of(image), 200, false, {"download 1", "download 2", "download 100", "download 200"},
         404},
        {"the unit refuses the image", "/image", md5Of(image), 500, false,
         {"download 1", "download 2", "download 4", "download 0", "download 200", "upload 2", "upload 100", "upload 200"},
         500},
        {"the installation never begins", "/image", md5Of(image), 200, true,
         {"download 1", "download 2", "download 4", "download 0", "download 200", "upload 2", "upload 0", "upload 200",
          "verifyInstall 2", "verifyInstall 100", "verifyInstall 200"},
         1000},
    };
    for (const auto& row : cases) {
        setImage(row.path, row.md5);
        unit.setUploadReply(UnitHttpPeer::Reply{row.uploadStatus, "", {}});
        // These replies stay in force for later rows, so this row comes last. The rows before it
        // fail without reaching the installation.
        if (row.neverBegins)
            unit.setInstallReplies({UnitHttpPeer::installState(std::nullopt, false)});
        // An image left by the row before would be taken from the cache, and the expected
        // "download 4" would be missing.
        core_clear_cache();
        check();
        clearMessages();
        update();
        EXPECT_EQ(steps(), row.steps) << row.name;
        // The step that failed is the first word of the last entry: "upload 200" gives "upload".
        // Its last message is the closing 200, so the one before it carries the error, such as 500
        // for the refused image.
        const auto failed = withKey(row.steps.back().substr(0, row.steps.back().find(' ')));
        ASSERT_GE(failed.size(), 2u) << row.name;
        EXPECT_EQ(failed[failed.size() - 2]["errno"], row.error) << row.name;
        const auto files = cacheFiles();
        EXPECT_TRUE(std::none_of(files.begin(), files.end(),
                                 [](const std::string& f) { return f.find(".download") != std::string::npos; }))
            << row.name;
        EXPECT_EQ(std::count(files.begin(), files.end(), "check_updates_5243171.json"), 1)
            << row.name << ": a failed update keeps its check";
    }
}

TEST_F(BridgeUpdateTest, ACancelDuringTheDownloadStopsTheUpdate)
{
    setImage("/slow", md5Of(image));
    // Stretches the transfer so that the cancel arrives while it is still running.
    images.setSlowPause(100ms);
    check();
    clearMessages();
    std::thread updating([&] { update(); });
    // A progress message proves that the transfer has begun; cancelling earlier would test a
    // different path.
    ASSERT_TRUE(waitForStep("download", 3));
    const auto cancelled = std::chrono::steady_clock::now();
    core_cancel_updates(kSrpid);
    ASSERT_TRUE(waitForStep("download", 200));
    // libcurl's next progress call, within about a second; the rest is margin for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 2500ms);
    updating.join();
    // 103 is the status of a cancelled download, and no upload step may follow it.
    EXPECT_EQ(steps(), (Steps{"download 1", "download 2", "download 103", "download 200"}));
    EXPECT_EQ(unit.count("/file/system/swupdate/update"), 0);
    // The partial image is gone, while the check is kept, as after a failed update.
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"check_updates_5243171.json"});
}

TEST_F(BridgeUpdateTest, ShuttingDownDuringADownloadEndsItAtOnce)
{
    setImage("/slow", md5Of(image));
    images.setSlowPause(200ms);
    check();
    std::thread updating([&] { update(); });
    ASSERT_TRUE(waitForStep("download", 3));
    // Measured until after the join, so the limit covers both core_shutdown and the return of the
    // update call it interrupts.
    const auto start = std::chrono::steady_clock::now();
    core_shutdown();
    // Keeps TearDownTestSuite from shutting the core down a second time.
    shutDown = true;
    updating.join();
    // libcurl's next progress call, within about a second; the rest is margin for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "the download held the caller";
    EXPECT_EQ(unit.count("/file/system/swupdate/update"), 0);
}

TEST_F(BridgeUpdateTest, ACheckAnsweredWhileAnUpdateWaitsSaysItIsInProgress)
{
    // Fills the cache, so that the second check has a cached answer to report before it asks the
    // service.
    check();
    std::promise<void> committing;
    // Holds back the reply to the commit for 300 ms without changing its content, which leaves
    // time to queue the update while the check is still waiting.
    service.script([&](FakeUpdateService::Step step, const FakeUpdateService::Request&,
                       const FakeUpdateService::Reply& answer) -> std::optional<FakeUpdateService::Reply> {
        if (step == FakeUpdateService::Step::Commit) {
            committing.set_value();
            auto slow = answer;
            slow.delay = 300ms;
            // The script removes itself after one use: a promise takes a single value, and a
            // second set_value would throw.
            service.script(nullptr);
            return slow;
        }
        return std::nullopt;
    });
    clearMessages();
    std::thread checking([&] { check(); });
    // Once the commit has arrived, the cached answer is already out and the service's is still
    // pending, so the update falls between the two.
    committing.get_future().wait();
    update(); // queued behind the check's commit: returns at once
    checking.join();
    const auto checks = withKey("checkSecureUpdates");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_FALSE(checks[0]["isSoftwareUpdateInProgress"].get<bool>()) << "the cached answer, before the update";
    EXPECT_TRUE(checks[1]["isSoftwareUpdateInProgress"].get<bool>());
    // Joining the check's thread is enough to see the whole update, because update() itself
    // returned without running it.
    EXPECT_EQ(steps().back(), "verifyInstall 200") << "the check's thread ran the update after it";
}

} // namespace
