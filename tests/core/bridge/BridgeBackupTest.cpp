// Backups through the core's C functions alone, as a user interface starts them: against a real FTP server
// (pyftpdlib) and a scripted one, with the home folder, the settings and the downloads in a temporary tree whose
// every entry the tests check afterwards.

#include "service/sorvane_core.h"

#include "CoreCallbacks.h"
#include "FileTree.h"
#include "FtpUnitPeer.h"
#include "PyFtpdServer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using SorvaneTest::CoreCallbacks;
using SorvaneTest::FtpUnitPeer;
using SorvaneTest::PyFtpdServer;
using SorvaneTest::randomBytes;
using SorvaneTest::snapshot;
using SorvaneTest::writeFile;
using Tree = SorvaneTest::TreeSnapshot;
const auto fileLine = &FtpUnitPeer::fileLine;
using namespace std::chrono_literals;

// The unit's number is also the name of its folder under Downloads and the FTP password the
// servers below expect.
constexpr int kSrpid = 5243171;

// Gives each test a temporary home and a server folder under one root, and helpers that collect
// the backup's messages and compare folder trees. A test writes its settings first, takes a
// snapshot of the home where it needs one, starts the backup and then waits for the end message
// before it looks at any file.
class BridgeBackupTest : public ::testing::Test {
protected:
    // Each test runs in a process of its own, whose core reads its folders once: set them first.
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the six X characters in place, so root can only be taken from the
        // string after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-bridge-backup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(home() / "Downloads");
        std::filesystem::create_directories(root / "server");
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home() / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home() / ".cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home() / ".local/share").c_str(), 1);
        CoreCallbacks::install();
    }
    static void TearDownTestSuite()
    {
        // The core is shut down before its folders are deleted, so that it cannot write into a
        // tree being removed.
        core_shutdown();
        std::filesystem::remove_all(root);
    }

    static std::filesystem::path home() { return root / "home"; }
    static std::filesystem::path server() { return root / "server"; }
    static std::filesystem::path unitFolder() { return home() / "Downloads" / std::to_string(kSrpid); }

    static void writeSettings(const nlohmann::json& settings)
    {
        writeFile(home() / ".config" / "sorvane" / "settings.json", settings.dump());
    }

    // The "backup" messages up to the first end (state 2 or 3), parsed.
    static std::vector<nlohmann::json> backupUntilEnd(std::chrono::milliseconds timeout = 20s)
    {
        std::vector<nlohmann::json> backup;
        std::size_t seen = 0;
        const bool ended = CoreCallbacks::waitForMessages([&](const CoreCallbacks::Texts& messages) {
            // The condition may be evaluated many times as messages come in, so the list is
            // rebuilt from the start on each call; otherwise earlier reports would be counted
            // twice.
            backup.clear();
            seen = messages.size();
            for (const auto& text : messages) {
                // With exceptions switched off, text that is not JSON gives a discarded value,
                // which is no object and is passed over.
                const auto json = nlohmann::json::parse(text, nullptr, false);
                if (json.is_object() && json.value("key", "") == "backup")
                    backup.push_back(json);
            }
            return !backup.empty() && (backup.back()["state"] == 2 || backup.back()["state"] == 3);
        }, timeout);
        // The ASSERT macros need a function returning void, so a timeout is only recorded here and
        // the caller gets the reports collected so far, perhaps none.
        EXPECT_TRUE(ended) << "no end of the backup among " << seen << " messages";
        return backup;
    }

    // The one backup folder of the unit, and what it holds.
    static Tree backupCopy()
    {
        std::vector<std::filesystem::path> folders;
        for (const auto& entry : std::filesystem::directory_iterator(unitFolder()))
            folders.push_back(entry.path());
        // More than one folder is a failure, but the comparison goes on with the first; with none,
        // the empty tree makes the caller's comparison fail too.
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? Tree() : snapshot(folders.front());
    }

    // Everything the backup changed in the home tree lies inside the unit's backup folder.
    static void expectOnlyTheBackupFolderChanged(const Tree& before)
    {
        // The path is relative to the home folder, as the snapshot is taken from there.
        const std::string inside = (std::filesystem::path("Downloads") / std::to_string(kSrpid)).string();
        EXPECT_EQ(SorvaneTest::changedOutside(before, snapshot(home()), inside), std::vector<std::string>());
    }

    static inline std::filesystem::path root;
};

TEST_F(BridgeBackupTest, ARealServersTreeIsCopiedByteForByteWithItsReports)
{
    writeFile(server() / "a.ogf", "alpha");
    // Random bytes include line ends and zeros, so a transfer that converts text or stops at a
    // zero would show up as a difference.
    writeFile(server() / "large.bin", randomBytes(250001, 7));
    writeFile(server() / "preset" / "Config_1.ogf", randomBytes(9000, 8));
    writeFile(server() / "User Presets" / "My Preset 1.ogf", "mine");
    writeFile(server() / "a" / "b" / "deep.bin", randomBytes(100, 9));
    std::filesystem::create_directories(server() / "empty folder");
    std::filesystem::create_symlink("a.ogf", server() / "link.ogf");
    // The settings name only the port, so the login works only if the core's default user is "wdn"
    // and its default password is the unit's number.
    PyFtpdServer ftp(server().string(), "wdn", std::to_string(kSrpid));
    writeSettings({{"backupFtpPort", ftp.port()}});
    // Taken after the settings are written, so that settings.json belongs to the starting state
    // and is not reported as a change.
    const Tree before = snapshot(home());

    core_start_backup("127.0.0.1", kSrpid);
    const auto reports = backupUntilEnd();
    ASSERT_GE(reports.size(), 2u);
    // The JSON library keeps object keys sorted, so the whole text can be compared.
    EXPECT_EQ(reports.front().dump(),
              R"({"key":"backup","message":"Establishing connexion...","progress":0,"srpid":5243171,"state":0})");
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i]["state"], 4) << reports[i].dump();
        // The cast cuts off the fraction, so a progress of 0.999 must be shown as 99 %, not 100 %.
        const int percent = static_cast<int>(reports[i]["progress"].get<float>() * 100.0f);
        EXPECT_EQ(reports[i]["message"], "Backup in progress... (" + std::to_string(percent) + " %)");
        EXPECT_EQ(reports[i]["srpid"], kSrpid);
    }
    EXPECT_EQ(reports.back().dump(),
              R"({"key":"backup","message":"Backup done.","progress":1,"srpid":5243171,"state":2})");

    Tree expected = snapshot(server());
    // The link itself is not copied; its target a.ogf is still expected as a file of its own.
    expected.erase("link.ogf");
    EXPECT_TRUE(backupCopy() == expected) << "the copy differs from the server's tree";
    expectOnlyTheBackupFolderChanged(before);
}

TEST_F(BridgeBackupTest, ARefusedLoginWritesNothing)
{
    FtpUnitPeer peer;
    peer.setAccount("wdn", std::to_string(kSrpid));
    peer.setListing("", fileLine("a.ogf", 5));
    peer.setFile("/a.ogf", "hello");
    writeSettings({{"backupFtpPort", peer.port()}, {"backupFtpPassword", "not this one"}});
    const Tree before = snapshot(home());

    core_start_backup("127.0.0.1", kSrpid);
    const auto reports = backupUntilEnd();
    // Just the opening report and the failure: no progress report may come between them when the
    // login is refused.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back().dump(), R"({"key":"backup","message":"Backup Failed ! Login to 127.0.0.1:)" +
                                         std::to_string(peer.port()) +
                                         R"( as 'wdn' refused. Nothing was copied.","progress":1,"srpid":5243171,"state":3})");
    // The whole home must be equal, so not even an empty backup folder may be left behind.
    EXPECT_EQ(snapshot(home()), before);
    EXPECT_FALSE(CoreCallbacks::logged("not this one"));
}

TEST_F(BridgeBackupTest, ACancelDuringATransferLeavesNoTruncatedFile)
{
    FtpUnitPeer peer;
    peer.setListing("", fileLine("a.ogf", 10) + fileLine("b.ogf", 10));
    peer.setFile("/a.ogf", "0123456789", FtpUnitPeer::Transfer::HalfThenWait);
    peer.setFile("/b.ogf", "0123456789");
    writeSettings({{"backupFtpPort", peer.port()}});

    core_start_backup("127.0.0.1", kSrpid);
    // The cancel has to fall inside the first transfer, so the test waits until the server has
    // seen the request, cancels, and only then lets the server send the rest.
    ASSERT_TRUE(peer.waitForCommand("RETR /a.ogf"));
    core_cancel_backup();
    peer.release();
    const auto reports = backupUntilEnd();
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[reports.size() - 2].dump(),
              R"({"key":"backup","message":"Cancelling...","progress":1,"srpid":5243171,"state":1})");
    EXPECT_EQ(reports.back()["state"], 3);
    EXPECT_EQ(reports.back()["message"], "Backup Failed ! Cancelled. The backup is incomplete: 1 of 2 files copied.");
    // The file in progress is finished, all ten bytes of it, and b.ogf is not begun: hence "1 of
    // 2".
    EXPECT_EQ(backupCopy(), (Tree{{"a.ogf", "0123456789"}}));
}

TEST_F(BridgeBackupTest, HostileNamesStayInsideTheBackupFolder)
{
    FtpUnitPeer peer;
    peer.setListing("", fileLine("..", 5) + fileLine("../x", 5) + fileLine("../../../.bashrc", 5) +
                            fileLine("/etc/x", 5) + fileLine("..\\..\\x", 5) + fileLine("tab\there", 5) +
                            "03-05-24  07:08AM       <DIR>          ..\r\n" +
                            "drwxr-xr-x 2 ftp ftp 0 Mar  5 07:08 ../../Desktop\r\n" + fileLine("a.ogf", 5));
    // The server really offers content under these paths, so a name that got through would leave a
    // file to be found.
    for (const std::string path : {"/..", "/../x", "/../../../.bashrc", "//etc/x", "/a.ogf"})
        peer.setFile(path, "hello");
    peer.setListing("/../../Desktop", fileLine("evil", 5));
    peer.setFile("/../../Desktop/evil", "hello");
    // A user name with a line end would add a command of its own: the setting is refused, the default used.
    writeSettings({{"backupFtpPort", peer.port()}, {"backupFtpUser", "wdn\r\nDELE /a.ogf"}});
    const Tree before = snapshot(home());

    core_start_backup("127.0.0.1", kSrpid);
    const auto reports = backupUntilEnd();
    // Refused names do not make the backup fail; it ends as done with the one acceptable file.
    EXPECT_EQ(reports.back()["state"], 2) << reports.back().dump();
    EXPECT_EQ(backupCopy(), (Tree{{"a.ogf", "hello"}}));
    expectOnlyTheBackupFolderChanged(before);
    EXPECT_TRUE(CoreCallbacks::logged("Setting backupFtpUser is empty or holds control characters: not used"));
    for (const auto& command : peer.commands()) {
        // rfind with position 0 tests for a prefix. The refused names must not even be requested,
        // whatever would have happened to their content.
        EXPECT_TRUE(command.rfind("RETR", 0) != 0 || command == "RETR /a.ogf") << command;
        EXPECT_NE(command.rfind("DELE", 0), 0u) << command;
    }
}

} // namespace
