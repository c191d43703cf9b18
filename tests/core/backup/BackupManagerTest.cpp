/*
 * Runs whole backups against local FTP servers and checks the reports that the manager sends about
 * them. startBackup returns at once and the copying goes on in the background, so a recorder
 * collects the reports and the tests wait for an end state. In these reports 0 is the start, 4
 * progress, 1 cancelling, 2 done and 3 failed. A scripted peer can hold a transfer half way, which
 * lets a test cancel or destroy the manager at a known moment.
 */
#include "backup/BackupManager.h"

#include "BackupFolders.h"
#include "FtpUnitPeer.h"
#include "PyFtpdServer.h"

#include <Poco/Delegate.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Sorvane::Legacy::BackupManager;
using Sorvane::Legacy::FTPBackupSettings;
using SorvaneTest::BackupFolders;
using SorvaneTest::FtpUnitPeer;
using SorvaneTest::PyFtpdServer;
using SorvaneTest::snapshot;
using SorvaneTest::TreeSnapshot;
using namespace std::chrono_literals;

namespace {

// The unit's number also serves as the password of the account that the real server below is
// given.
constexpr int kSrpid = 1234;
const auto fileLine = &FtpUnitPeer::fileLine;

// Every report of a manager, in order, from whichever thread sent it.
class StateRecorder {
public:
    explicit StateRecorder(BackupManager& manager) : _manager(manager)
    {
        _manager.stateEvent += Poco::delegate(this, &StateRecorder::onState);
    }
    // Removes the same delegate that the constructor added. A recorder is declared after its
    // manager, so it is destroyed first and the manager is still there to unsubscribe from.
    ~StateRecorder() { _manager.stateEvent -= Poco::delegate(this, &StateRecorder::onState); }

    std::vector<bm_state_notification_t> states() const
    {
        // Returns a copy made under the lock, so a test can walk through it while further reports
        // come in.
        std::lock_guard lock(_mutex);
        return _states;
    }
    // Waits for a report of state 2 or 3.
    bool waitForEnd(std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(_mutex);
        // The predicate looks through the whole list, so an end reported before this call counts
        // as well.
        return _changed.wait_for(lock, timeout, [&] {
            for (const auto& state : _states)
                if (state.state == 2 || state.state == 3)
                    return true;
            return false;
        });
    }

private:
    void onState(const void*, const bm_state_notification_t& state)
    {
        {
            std::lock_guard lock(_mutex);
            _states.push_back(state);
        }
        // Notifies after the lock is released, so a woken waiter does not have to block on it
        // again.
        _changed.notify_all();
    }

    BackupManager& _manager;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<bm_state_notification_t> _states;
};

FTPBackupSettings settingsFor(std::uint16_t port, std::chrono::milliseconds timeout = 5s)
{
    FTPBackupSettings settings;
    settings.port = port;
    settings.timeout = timeout;
    return settings;
}

TEST(BackupManagerTest, ProgressTextIsTheTruncatedPercentage)
{
    // The percentage is cut, not rounded: 0.456 gives 45 and 0.999 gives 99, so 100 appears only
    // when the progress has reached 1.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "Backup in progress... (0 %)"},     {0.05f, "Backup in progress... (5 %)"},
        {0.456f, "Backup in progress... (45 %)"},  {0.55f, "Backup in progress... (55 %)"},
        {0.999f, "Backup in progress... (99 %)"}, {1.0f, "Backup in progress... (100 %)"},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(BackupManager::progressMessage(progress), text) << progress;
}

TEST(BackupManagerTest, ABackupReportsStartProgressAndDoneForItsUnit)
{
    BackupFolders folders;
    SorvaneTest::writeFile(folders.server() / "a.ogf", "a");
    SorvaneTest::writeFile(folders.server() / "preset" / "Config_1.ogf", "c");
    PyFtpdServer ftp(folders.server().string(), "wdn", std::to_string(kSrpid));
    BackupManager manager;
    StateRecorder recorder(manager);

    ASSERT_TRUE(manager.startBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(ftp.port())));
    ASSERT_TRUE(recorder.waitForEnd());
    const auto states = recorder.states();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front().state, 0);
    EXPECT_EQ(states.front().progress, 0.0f);
    EXPECT_EQ(states.front().message, "Establishing connexion...");
    // Covers the reports between the first and the last. With just two reports the loop body does
    // not run, which is allowed, since the number of progress reports is not fixed.
    for (std::size_t i = 1; i + 1 < states.size(); ++i) {
        EXPECT_EQ(states[i].state, 4);
        EXPECT_EQ(states[i].message, BackupManager::progressMessage(states[i].progress));
    }
    EXPECT_EQ(states.back().state, 2);
    EXPECT_EQ(states.back().progress, 1.0f);
    EXPECT_EQ(states.back().message, "Backup done.");
    for (const auto& state : states)
        EXPECT_EQ(state.srpid, kSrpid);
}

TEST(BackupManagerTest, AFailedBackupEndsInTheFailureState)
{
    BackupFolders folders;
    FtpUnitPeer peer;
    // The password differs from the one the manager sends, so the backup fails at the login.
    peer.setAccount("wdn", "something else");
    BackupManager manager;
    StateRecorder recorder(manager);

    ASSERT_TRUE(manager.startBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(peer.port())));
    ASSERT_TRUE(recorder.waitForEnd());
    const auto states = recorder.states();
    EXPECT_EQ(states.back().state, 3);
    EXPECT_EQ(states.back().progress, 1.0f);
    // A search that may match only at position 0 is a test for the prefix; the rest of the text
    // comes from the failure and is left open.
    EXPECT_EQ(states.back().message.rfind("Backup Failed ! Login to 127.0.0.1:", 0), 0u) << states.back().message;
    for (const auto& state : states)
        EXPECT_NE(state.state, 2);
}

TEST(BackupManagerTest, ACancelReportsCancellingThenTheFailure)
{
    BackupFolders folders;
    FtpUnitPeer peer;
    peer.setListing("", fileLine("a.ogf", 4) + fileLine("b.ogf", 4));
    peer.setFile("/a.ogf", "aaaa", FtpUnitPeer::Transfer::HalfThenWait);
    peer.setFile("/b.ogf", "bbbb");
    BackupManager manager;
    StateRecorder recorder(manager);

    ASSERT_TRUE(manager.startBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(peer.port())));
    // Makes sure that the first file is in transfer before the cancel. An earlier cancel could end
    // the backup with no file copied and change the count expected below.
    ASSERT_TRUE(peer.waitForCommand("RETR /a.ogf"));
    manager.cancelAll();
    // Lets the held file finish. It is still copied after the cancel and the second is not, hence
    // 1 of 2 in the final message.
    peer.release();
    ASSERT_TRUE(recorder.waitForEnd());
    ASSERT_TRUE(peer.waitForDisconnection());
    manager.cancelAll(); // nothing runs any more: no further report

    auto states = recorder.states();
    ASSERT_GE(states.size(), 3u);
    // Taking the entry before the last relies on the size check above, as the subtraction is
    // unsigned.
    const auto& cancelling = states[states.size() - 2];
    EXPECT_EQ(cancelling.state, 1);
    EXPECT_EQ(cancelling.progress, 1.0f);
    EXPECT_EQ(cancelling.message, "Cancelling...");
    EXPECT_EQ(states.back().state, 3);
    EXPECT_EQ(states.back().message, "Backup Failed ! Cancelled. The backup is incomplete: 1 of 2 files copied.");
    EXPECT_EQ(recorder.states().size(), states.size());
}

TEST(BackupManagerTest, DestroyingTheManagerCancelsTheBackupsAndWaitsForThem)
{
    BackupFolders folders;
    FtpUnitPeer peer;
    peer.setListing("", fileLine("a.ogf", 4) + fileLine("b.ogf", 4));
    peer.setFile("/a.ogf", "aaaa", FtpUnitPeer::Transfer::HalfThenWait);
    peer.setFile("/b.ogf", "bbbb");
    auto manager = std::make_unique<BackupManager>();
    ASSERT_TRUE(manager->startBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(peer.port())));
    ASSERT_TRUE(peer.waitForCommand("RETR /a.ogf"));

    std::atomic<bool> destroyed{false};
    // The reset blocks until the transfer ends, and the transfer ends only once this thread
    // releases the peer. Done on one thread, the two would wait for each other.
    std::thread destroyer([&] {
        manager.reset();
        destroyed = true;
    });
    // The file in transfer is finished first: the destruction waits for it.
    EXPECT_FALSE(destroyed.load());
    peer.release();
    destroyer.join();

    EXPECT_TRUE(peer.waitForDisconnection());
    for (const auto& command : peer.commands())
        EXPECT_NE(command, "RETR /b.ogf");
    TreeSnapshot copied;
    // Reduces each path to its last part, as the folders created by the backup are not what is
    // tested here. A name without a slash is kept whole, because npos + 1 wraps to 0.
    for (const auto& [name, content] : snapshot(folders.downloads()))
        if (content != "folder")
            copied[name.substr(name.rfind('/') + 1)] = content;
    EXPECT_EQ(copied, (TreeSnapshot{{"a.ogf", "aaaa"}}));
}

TEST(BackupManagerTest, ABackupThatCannotStartIsReportedAsFailed)
{
    // A server that takes connections and never greets: every backup waits on it until its time-out.
    Poco::Net::ServerSocket silent(Poco::Net::SocketAddress("127.0.0.1", 0), 64);
    BackupFolders folders;
    BackupManager manager;
    StateRecorder recorder(manager);
    // The short time-out limits how long the sixteen stuck backups can hold up the end of the
    // test.
    const auto settings = settingsFor(silent.address().port(), 1s);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(manager.startBackup(kSrpid + i, "127.0.0.1", folders.downloads().string(), settings));

    // Sixteen backups are waiting on the silent server, so this one is refused. Its number lies
    // outside 1234 to 1249, which tells its report apart from theirs.
    EXPECT_FALSE(manager.startBackup(99, "127.0.0.1", folders.downloads().string(), settings));
    bool reported = false;
    // Read without waiting: the failure must have been reported by the time startBackup returns
    // false.
    for (const auto& state : recorder.states())
        if (state.srpid == 99) {
            reported = true;
            EXPECT_EQ(state.state, 3);
            EXPECT_EQ(state.message.rfind("Backup Failed ! Cannot start (", 0), 0u) << state.message;
        }
    EXPECT_TRUE(reported);
}

} // namespace
