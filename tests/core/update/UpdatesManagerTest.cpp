/*
 * Drives an update manager over a fresh temporary folder and checks its version comparison, cache
 * files, command queue, cancellation and address checks against exact notification and log text.
 * In most tests a recorder or log capture is set up next to the manager, the manager acts, and the
 * recorded lines are compared as a whole, order included. The queue tests use scripted commands
 * whose `during` hook runs in mid-execution, which lets a test add, find or cancel at a known
 * moment. `add` on an idle manager runs the queue on the calling thread, so the state read after
 * it returns is final.
 */
#include "update/UpdatesManager.h"

#include "update/UnitAddress.h"

#include "FileTree.h"
#include "LogCapture.h"
#include "ScriptedUpdateCommand.h"
#include "UpdateNotificationRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using Sorvane::Communication::Update::SimpleUpdateCommand;
using Sorvane::Communication::Update::UnitAddress;
using Sorvane::Communication::Update::UpdatesManager;
using SorvaneTest::ScriptedUpdateCommand;
using SorvaneTest::UpdateNotificationRecorder;

namespace {

namespace fs = std::filesystem;
using Statuses = std::vector<std::string>;

class UpdatesManagerTest : public ::testing::Test {
protected:
    // Parent folders are made first because an ofstream does not create them. `text` comes first,
    // followed by `bytes` fill characters, so JSON files pass 0 and size tests pass only a count;
    // binary mode keeps that count exact.
    void write(const fs::path& path, std::size_t bytes, const std::string& text = {})
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text << std::string(bytes, 'x');
    }

    std::string file(const char* name) const { return (folder / name).string(); }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-updates"};
    // Must stay declared after `temporary`: members are initialised in declaration order, and this
    // one reads the path from it.
    const fs::path folder = temporary.path();
};

// The AutoPtr takes over the reference that `new` starts with, so a later count of 1 means that
// only the test still holds the command. The default srpid 9 is the unit that the tests look up
// and cancel.
Poco::AutoPtr<ScriptedUpdateCommand> scripted(const char* name, int kind, int srpid = 9)
{
    return new ScriptedUpdateCommand(name, kind, srpid, {0});
}

TEST_F(UpdatesManagerTest, VersionsCompareInReleaseOrderAndAreLoggedInCanonicalForm)
{
    UpdatesManager updates(folder.string());
    struct Case {
        const char* first;
        const char* second;
        int expected;
        const char* line;
    };
    const Case cases[] = {
        {"3.2.1", "3.2.1rc4", -1, "[update/software] Compare version 3.2.1 with 3.2.1rc4 (<)"},
        {"3.2.1rc4+", "3.2.1rc4", 1, "[update/software] Compare version 3.2.1rc4+ with 3.2.1rc4 (>)"},
        {"3.2.1rc4", "3.2.1rc10", -1, "[update/software] Compare version 3.2.1rc4 with 3.2.1rc10 (<)"},
        {"4.3.1", "4.3.1", 0, "[update/software] Compare version 4.3.1 with 4.3.1 (=)"},
        {"4.10.0", "4.9.9", 1, "[update/software] Compare version 4.10.0 with 4.9.9 (>)"},
        {"04.3.1.7", "4.3.1", 0, "[update/software] Compare version 4.3.1 with 4.3.1 (=)"},
        {"not a version", "0.0.1", -1, "[update/software] Compare version 0.0.0 with 0.0.1 (<)"},
        {"1.2.3", "1.2.3+", -1, "[update/software] Compare version 1.2.3 with 1.2.3+ (<)"},
        {"1.2.3rc1", "1.2.3rc2", -1, "[update/software] Compare version 1.2.3rc1 with 1.2.3rc2 (<)"},
    };
    for (const Case& c : cases) {
        SorvaneTest::LogCapture logs;
        EXPECT_EQ(updates.compareVersions(c.first, c.second), c.expected) << c.first << " against " << c.second;
        EXPECT_TRUE(logs.logged(c.line)) << c.line;
    }
}

TEST_F(UpdatesManagerTest, CacheSizeCountsSubfoldersAndClearingKeepsThem)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates(folder.string());
    write(folder / "a.bin", 1536);
    write(folder / "images" / "b.bin", 5);

    updates.refreshCacheSize();
    updates.clearCache();

    // The first entry comes from the refresh: 1536 + 5 = 1541 bytes, and 1541 / 1024 gives 1.50.
    // The second comes from the clearing, which announces the size again with only the nested
    // 5-byte file left.
    EXPECT_EQ(recorder.sizes(), (Statuses{"1.50 Ko", "5 octet(s)"}));
    EXPECT_FALSE(fs::exists(folder / "a.bin"));
    EXPECT_TRUE(fs::exists(folder / "images" / "b.bin"));
}

TEST_F(UpdatesManagerTest, CachePathsComeFromTheSrpidAndTheImageKey)
{
    UpdatesManager updates(folder.string());
    EXPECT_EQ(updates.checkCachePath(1234), file("check_updates_1234.json"));
    // The name is the last path component of the `key` parameter after percent-decoding, so
    // `u%2D2.img` gives `u-2.img`. Decoding has to come before the checks: `%5C` and `%0A` turn
    // into a backslash and a newline, which are refused. An empty name, `..` and a URL without
    // `key` give no path either.
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"https://images.example/get?key=images/v2/u-2.1.img", file("u-2.1.img")},
        {"https://images.example/get?a=1&key=u%2D2.img&b=2", file("u-2.img")},
        {"https://images.example/get?key=..", std::nullopt},
        {"https://images.example/get?key=", std::nullopt},
        {"https://images.example/get?key=images/", std::nullopt},
        {"https://images.example/get?key=images/..", std::nullopt},
        {"https://images.example/get?key=a%5Cb.img", std::nullopt},
        {"https://images.example/get?key=a%0Ab.img", std::nullopt},
        {"https://images.example/u-2.1.img", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(updates.imagePath(row.url), row.path) << row.url;
}

TEST_F(UpdatesManagerTest, DownloadedImageIsTheOneTheCachedCheckNames)
{
    SorvaneTest::LogCapture log;
    UpdatesManager updates(folder.string());
    EXPECT_FALSE(updates.isSoftwareUpdateDownloaded(7)) << "no cached check";
    EXPECT_TRUE(log.logged("[update/status] Check update JSON Not Found!"));

    // The image is looked for directly in the cache folder under the last component of the key,
    // `sys-4.3.1.img`, without the `img/` prefix.
    write(folder / "check_updates_7.json", 0,
          R"({"targetSystemImageURL":"https://u.example/get?key=img/sys-4.3.1.img","targetSystemImageMD5":"x"})");
    EXPECT_FALSE(updates.isSoftwareUpdateDownloaded(7)) << "image not there yet";
    write(folder / "sys-4.3.1.img", 3);
    EXPECT_TRUE(updates.isSoftwareUpdateDownloaded(7));

    // A cached check that does not parse counts as nothing downloaded; no exception may escape.
    write(folder / "check_updates_9.json", 0, "not json");
    EXPECT_FALSE(updates.isSoftwareUpdateDownloaded(9));
}

TEST_F(UpdatesManagerTest, CommandsRunOneAtATimeOnTheThreadThatRunsTheQueue)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates(folder.string());
    auto first = scripted("First", 0x10), second = scripted("Second", 0x20);
    std::thread::id firstThread, secondThread;
    first->during = [&](ScriptedUpdateCommand&) {
        firstThread = std::this_thread::get_id();
        // Queued from elsewhere while this one runs: the call returns at once, the command waits its turn.
        std::thread([&] { updates.add(second); }).join();
        // The helper thread was joined inside the running command, so getting here already shows
        // that `add` did not wait for the queue; had it waited, the join would deadlock.
        EXPECT_EQ(second->executions, 0);
        EXPECT_EQ(updates.findCommand(9, 0x20).get(), second.get());
        EXPECT_EQ(updates.findCommand(9, 0x10).get(), first.get()) << "the running one is found too";
    };
    second->during = [&](ScriptedUpdateCommand&) { secondThread = std::this_thread::get_id(); };
    // Runs both commands before returning, since Second joins the queue while First is still
    // executing.
    updates.add(first);

    // Status 1 is sent on queueing and 2 on starting, which is why `Second 1` falls between
    // First's start and its end, while `Second 2` has to wait for `First 200`.
    EXPECT_EQ(recorder.statuses(), (Statuses{"First 1", "First 2", "Second 1", "First 0", "First 200", "Second 2",
                                             "Second 0", "Second 200"}));
    EXPECT_EQ(firstThread, secondThread);
    EXPECT_EQ(recorder.sizes().size(), 2u) << "the cache size after each command";
    // The mask ~0 has all bits set, so no command of unit 9 could be missed because of its kind.
    EXPECT_TRUE(updates.findCommand(9, ~0).isNull()) << "finished commands are let go";
    EXPECT_EQ(first->referenceCount(), 1);
}

TEST_F(UpdatesManagerTest, FindAndCancelGetThroughWhileACommandRuns)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates(folder.string());
    // Only `waiting` shares both the unit and a cancellable kind with `running`; `other` differs
    // in unit and `local` in kind, so each isolates one condition of the cancel.
    auto running = scripted("Running", 0x10), waiting = scripted("Waiting", 0x20),
         other = scripted("Other", 0x20, 10), local = scripted("Local", 0x40000);
    running->during = [&](ScriptedUpdateCommand& self) {
        updates.add(waiting);
        updates.add(other);
        updates.add(local);
        auto cancelled = std::async(std::launch::async, [&] { updates.cancelUpdates(9); });
        // A failed ASSERT returns from this lambda only, not from the test, and compiles here
        // because the lambda returns void.
        ASSERT_EQ(cancelled.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "cancel was blocked";
        EXPECT_TRUE(self.isCancelled());
    };
    updates.add(running);

    EXPECT_EQ(waiting->executions, 0) << "a cancelled waiting command never runs";
    EXPECT_EQ(waiting->referenceCount(), 1) << "and is let go";
    EXPECT_EQ(other->executions, 1) << "another unit's command is not touched";
    EXPECT_EQ(local->executions, 1) << "the secure-check kinds are outside the cancel mask";
    const Statuses seen = recorder.statuses();
    // Status 103 is announced once per cancelled command, whether it was running or still waiting.
    // The waiting one gets no 200, because it was dropped without being run.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Running 103"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Waiting 103"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Waiting 200"), 0);
}

TEST_F(UpdatesManagerTest, DestroyingTheManagerCancelsAndWaitsForTheRunningCommand)
{
    auto updates = std::make_unique<UpdatesManager>(folder.string());
    auto running = scripted("Running", 0x10);
    // Makes sure the command is executing before the manager is destroyed. It also means the
    // runner thread has finished reading `updates` by the time the pointer is reset.
    std::promise<void> started;
    running->during = [&](ScriptedUpdateCommand& self) {
        started.set_value();
        // Far longer than the 5 seconds allowed below, so a destructor that waited without
        // cancelling would fail the time check.
        self.sleepForTest(std::chrono::seconds(30));
    };
    std::thread runner([&] { updates->add(running); });
    started.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    updates.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Checked before the join, so it is the destructor that must have waited for the command, not
    // the test.
    EXPECT_FALSE(running->isRunning());
    runner.join();
}

TEST_F(UpdatesManagerTest, AnUpdateWithoutACachedCheckOnlyCleansUp)
{
    UpdateNotificationRecorder recorder;
    UpdatesManager updates(folder.string());
    updates.updateUnit("127.0.0.1", 9, true, false);
    // Cleanup starts after `Undefined 2` and ends before `Undefined 200`, so it runs nested inside
    // the other command rather than after it in the queue.
    EXPECT_EQ(recorder.statuses(), (Statuses{"Cleanup 1", "Undefined 1", "Undefined 2", "Cleanup 2", "Cleanup 200",
                                             "Undefined 200"}));

    write(folder / "check_updates_9.json", 0, R"({"targetSystemVersion":"4.3.1"})");
    updates.updateUnit("127.0.0.1", 9, false, false);
    EXPECT_FALSE(fs::exists(folder / "check_updates_9.json")) << "the clean-up removes the cached check";
}

TEST_F(UpdatesManagerTest, AnAddressThatIsNotAHostStartsNothing)
{
    SorvaneTest::LogCapture log;
    UpdateNotificationRecorder recorder;
    UpdatesManager updates(folder.string());
    // In turn: empty, a path, user info, a space, port zero, an unclosed bracket and a second
    // port.
    for (const char* address : {"", "127.0.0.1/rest", "user@127.0.0.1", "a b", "127.0.0.1:0", "[::1", "host:80:80"})
        updates.updateUnit(address, 9, true, false);
    // Queueing a command would already have announced a status 1, so an empty list shows the
    // refusal comes before anything is queued.
    EXPECT_TRUE(recorder.statuses().empty());
    EXPECT_TRUE(log.startsWith("[update/software] Refuse to update a unit at the address"));
}

TEST(UnitAddressTest, HostsWithAnOptionalPort)
{
    const struct {
        const char* address;
        std::optional<std::string> authority;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.0.0.1:8080", "127.0.0.1:8080"},
        {"unit-12.local", "unit-12.local"},
        {"unit.local.", "unit.local."},
        {"fe80::1", "[fe80::1]"},
        {"[fe80::1]:80", "[fe80::1]:80"},
        {"[::1]", "[::1]"},
        {"", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1/x", std::nullopt},
        {"127.0.0.1?x", std::nullopt},
        {"user@host", std::nullopt},
        {"-unit", std::nullopt},
        {"a..b", std::nullopt},
        {"[fe80::1", std::nullopt},
        {"[fe80::1]x", std::nullopt},
        {"[unit]", std::nullopt},
        {"unit\n", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(UnitAddress::authority(row.address), row.authority) << "'" << row.address << "'";
}

} // namespace
