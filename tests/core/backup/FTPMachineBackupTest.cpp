/*
 * Runs whole FTP backups against a server on the loopback address and compares the folder left
 * behind with what the server offered. The ordinary paths talk to PyFtpdServer, which is given a
 * real folder to serve, while odd listings, broken transfers and the cancel talk to FtpUnitPeer,
 * whose answers are scripted path by path. The fixture supplies the temporary folders and the
 * captured log, and several runs within one test share both. A server's content has to be in place
 * before the task runs, because run() returns only when the backup has ended.
 */
#include "backup/FTPMachineBackup.h"

#include "BackupFolders.h"
#include "FtpUnitPeer.h"
#include "LogCapture.h"
#include "PyFtpdServer.h"

#include <Poco/AutoPtr.h>
#include <Poco/DateTime.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Sorvane::Legacy::FTPBackupSettings;
using Sorvane::Legacy::FTPMachineBackup;
using SorvaneTest::BackupFolders;
using SorvaneTest::FtpUnitPeer;
using SorvaneTest::PyFtpdServer;
using SorvaneTest::snapshot;
using SorvaneTest::TreeSnapshot;
using namespace std::chrono_literals;

// This number turns up in the log prefix, in the name of the unit's folder below the downloads
// folder, and as the password that the default settings log in with.
constexpr std::int32_t kSrpid = 5243171;
// Pointers to static functions of the peer, so scripts can call them like free functions. The
// number given with a file name is the size the listing announces, which need not be what the peer
// then sends.
const auto fileLine = &FtpUnitPeer::fileLine;
const auto folderLine = &FtpUnitPeer::folderLine;

// User and password keep their defaults, so a server meant to accept the login needs the user
// 'wdn' and the unit's number as password. Rows in which a server falls silent pass a shorter
// timeout, or each would last the full 5 s.
FTPBackupSettings settingsFor(std::uint16_t port, std::chrono::milliseconds timeout = 5s)
{
    FTPBackupSettings settings;
    settings.port = port;
    settings.timeout = timeout;
    return settings;
}

// The progress values a backup went through, from its log.
std::vector<std::string> progressOf(const SorvaneTest::LogCapture& log)
{
    const std::string prefix = "[network/ftp] Machine " + std::to_string(kSrpid) + " Backup progress ";
    std::vector<std::string> values;
    // The rest of the line is kept as text, so the comparison pins the number format too: "0.10"
    // would not equal "0.1".
    for (const auto& line : log.lines())
        if (line.rfind(prefix, 0) == 0)
            values.push_back(line.substr(prefix.size()));
    return values;
}

// The backup skips symbolic links, so they have to leave the expected tree before a comparison.
// The test is on the snapshot's value, which for a file is its content: a test file whose bytes
// begin with "link to " would be dropped as well.
TreeSnapshot withoutLinks(TreeSnapshot tree)
{
    std::erase_if(tree, [](const auto& entry) { return entry.second.rfind("link to ", 0) == 0; });
    return tree;
}

// Names first, then each file's size and bytes, so a failure shows what differs without dumping binary data.
void expectSameTree(const TreeSnapshot& copy, const TreeSnapshot& original)
{
    std::vector<std::string> copyNames, originalNames;
    for (const auto& entry : copy)
        copyNames.push_back(entry.first);
    for (const auto& entry : original)
        originalNames.push_back(entry.first);
    // A difference in names leaves this function at once, so the at() calls below never ask the
    // copy for a name it lacks. The calling test goes on.
    ASSERT_EQ(copyNames, originalNames);
    for (const auto& [name, content] : original) {
        // The size is checked apart from the bytes, so a copy cut short can be told from one of
        // the right length with wrong content.
        EXPECT_EQ(copy.at(name).size(), content.size()) << name;
        EXPECT_TRUE(copy.at(name) == content) << name << " differs";
    }
}

class FTPMachineBackupTest : public ::testing::Test {
protected:
    // Calls run() directly on the test's own thread, so the backup is over when this returns. The
    // AutoPtr takes over the one reference a new task starts with. The check inside is an EXPECT
    // because the ASSERT macros can't be used in a function that returns a value.
    Poco::AutoPtr<FTPMachineBackup> run(const FTPBackupSettings& settings)
    {
        Poco::AutoPtr<FTPMachineBackup> task(
            new FTPMachineBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settings));
        task->run();
        EXPECT_TRUE(task->hasEnded());
        return task;
    }

    // Parent of the per-minute backup folders. It has no slash at the end, unlike the paths from
    // destinationFolder() and folder().
    std::string unitFolder() const { return (folders.downloads() / std::to_string(kSrpid)).string(); }

    BackupFolders folders;
    // Gathers lines from all runs of a test, so progressOf() describes a single backup only if one
    // has run since the start or the last clear().
    SorvaneTest::LogCapture log{0xFF};
};

TEST_F(FTPMachineBackupTest, DestinationIsTheUnitAndTheStartMinuteInUTC)
{
    // The seconds are cut off, not rounded: 07:08:59 gives "07.08". Poco's Timestamp is in UTC, so
    // the expected text doesn't depend on the machine's time zone.
    const Poco::Timestamp start = Poco::DateTime(2024, 3, 5, 7, 8, 59).timestamp();
    EXPECT_EQ(FTPMachineBackup::destinationFolder("/base", 1234, start), "/base/1234/2024-03-05 07.08/");
    EXPECT_EQ(FTPMachineBackup::destinationFolder("/base/", 1234, start), "/base/1234/2024-03-05 07.08/");
}

TEST_F(FTPMachineBackupTest, CopiesTheWholeTreeByteForByte)
{
    const auto server = folders.server();
    SorvaneTest::writeFile(server / "a.ogf", "alpha\n");
    SorvaneTest::writeFile(server / "zero.ogf", "");
    // 8192 and 8193 bytes lie on a power of two and one past it, where a copy made in blocks could
    // lose or repeat its end. The file of zero bytes has nothing to transfer, yet must still
    // appear in the copy.
    SorvaneTest::writeFile(server / "block.bin", SorvaneTest::randomBytes(8192, 1));
    SorvaneTest::writeFile(server / "block and one.bin", SorvaneTest::randomBytes(8193, 2));
    SorvaneTest::writeFile(server / "large.bin", SorvaneTest::randomBytes(300001, 3));
    SorvaneTest::writeFile(server / "preset" / "Config_1.ogf", SorvaneTest::randomBytes(1500, 4));
    SorvaneTest::writeFile(server / "User Presets" / "My Preset 1.ogf", "mine");
    SorvaneTest::writeFile(server / "a" / "b" / "c" / "deep.bin", SorvaneTest::randomBytes(70000, 5));
    // No file leads to this folder, so it reaches the copy only if folders are created for their
    // own sake.
    std::filesystem::create_directories(server / "empty folder");
    // Both targets exist inside the served tree, so a client that followed the links would succeed
    // and leave second copies of a.ogf and preset, which the tree comparison would show.
    std::filesystem::create_symlink("a.ogf", server / "link.ogf");
    std::filesystem::create_symlink("preset", server / "linked preset");
    PyFtpdServer ftp(server.string(), "wdn", std::to_string(kSrpid));

    const auto task = run(settingsFor(ftp.port()));
    ASSERT_TRUE(task->succeeded()) << task->resultMessage();
    EXPECT_EQ(task->resultMessage(), "Backup done.");
    expectSameTree(snapshot(task->folder()), withoutLinks(snapshot(server)));
    EXPECT_TRUE(log.contains("[network/ftp] Skipped the symbolic link '/link.ogf -> a.ogf'"));
    EXPECT_TRUE(log.contains("[network/ftp] Skipped the symbolic link '/linked preset -> preset'"));
}

TEST_F(FTPMachineBackupTest, ProgressGoesByFiles)
{
    SorvaneTest::writeFile(folders.server() / "a.ogf", "a");
    SorvaneTest::writeFile(folders.server() / "preset" / "Config_1.ogf", "c");
    PyFtpdServer ftp(folders.server().string(), "wdn", std::to_string(kSrpid));

    const auto task = run(settingsFor(ftp.port()));
    ASSERT_TRUE(task->succeeded()) << task->resultMessage();
    // Two steps, 0.05 and 0.1, come before the first file; the remaining 0.9 is shared among the
    // files. After one of two files that is 0.1 + 0.9 / 2 = 0.55, after both it is 1. The folder
    // 'preset' adds no step.
    EXPECT_EQ(progressOf(log), (std::vector<std::string>{"0", "0.05", "0.1", "0.55", "1"}));
    EXPECT_EQ(snapshot(task->folder()), (TreeSnapshot{{"a.ogf", "a"}, {"preset", "folder"},
                                                      {"preset/Config_1.ogf", "c"}}));
}

TEST_F(FTPMachineBackupTest, AnEmptyServerGivesAnEmptyFolder)
{
    PyFtpdServer ftp(folders.server().string(), "wdn", std::to_string(kSrpid));
    const auto task = run(settingsFor(ftp.port()));
    ASSERT_TRUE(task->succeeded()) << task->resultMessage();
    // With no files there is nothing to share the last 0.9 among, so the progress goes from 0.1
    // straight to 1.
    EXPECT_EQ(progressOf(log), (std::vector<std::string>{"0", "0.05", "0.1", "1"}));
    EXPECT_TRUE(std::filesystem::is_directory(task->folder()));
    EXPECT_TRUE(snapshot(task->folder()).empty());
}

TEST_F(FTPMachineBackupTest, AWrongLoginWritesNothing)
{
    SorvaneTest::writeFile(folders.server() / "a.ogf", "a");
    PyFtpdServer ftp(folders.server().string(), "wdn", "another password");
    // Snapshots list folders too, so even an empty destination folder made before the login would
    // show as a difference.
    const TreeSnapshot before = snapshot(folders.home());

    const auto task = run(settingsFor(ftp.port()));
    EXPECT_FALSE(task->succeeded());
    EXPECT_EQ(task->resultMessage(),
              "Backup Failed ! Login to 127.0.0.1:" + std::to_string(ftp.port()) +
                  " as 'wdn' refused. Nothing was copied.");
    // 0.05 is missing here, so that step is reported only after a successful login.
    EXPECT_EQ(progressOf(log), std::vector<std::string>{"0"});
    EXPECT_EQ(snapshot(folders.home()), before);
    EXPECT_TRUE(task->folder().empty());
    EXPECT_TRUE(log.contains("[network/ftp] Login to 127.0.0.1:" + std::to_string(ftp.port()) +
                             " as 'wdn' refused: "));
}

TEST_F(FTPMachineBackupTest, TheAccountAndPortComeFromTheSettings)
{
    SorvaneTest::writeFile(folders.server() / "a.ogf", "a");
    // Both user and password differ from the defaults, so the login works only if both settings
    // reach the server.
    PyFtpdServer ftp(folders.server().string(), "operator", "s3cret");
    FTPBackupSettings settings = settingsFor(ftp.port());
    settings.user = "operator";
    settings.password = "s3cret";
    const auto task = run(settings);
    ASSERT_TRUE(task->succeeded()) << task->resultMessage();
    // The backup succeeded, so the password was sent; the log must not show it on any line.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(FTPMachineBackupTest, ASecondBackupInTheSameMinuteGetsAFolderOfItsOwn)
{
    SorvaneTest::writeFile(folders.server() / "a.ogf", "a");
    PyFtpdServer ftp(folders.server().string(), "wdn", std::to_string(kSrpid));
    Poco::AutoPtr<FTPMachineBackup> first(
        new FTPMachineBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(ftp.port())));
    Poco::AutoPtr<FTPMachineBackup> second(
        new FTPMachineBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(ftp.port())));
    first->run();
    second->run();
    ASSERT_TRUE(first->succeeded() && second->succeeded());
    // folder() ends in a slash, which has to go before the suffix is added: ".../2024-03-05
    // 07.08/" would be followed by ".../2024-03-05 07.08 (2)/".
    std::string stem = first->folder();
    stem.pop_back();
    EXPECT_EQ(second->folder(), stem + " (2)/");
    // Never appended to: each copy holds the file once.
    EXPECT_EQ(snapshot(first->folder()), (TreeSnapshot{{"a.ogf", "a"}}));
    EXPECT_EQ(snapshot(second->folder()), (TreeSnapshot{{"a.ogf", "a"}}));
}

TEST_F(FTPMachineBackupTest, NoServerIsAFailure)
{
    // A port of the kernel's choice, closed again: nothing listens there.
    std::uint16_t port;
    {
        FtpUnitPeer closed;
        port = closed.port();
    }
    const auto task = run(settingsFor(port));
    EXPECT_FALSE(task->succeeded());
    // rfind(text, 0) gives 0 only if the message starts with the text, so the system's reason
    // after the port is left open.
    EXPECT_EQ(task->resultMessage().rfind("Backup Failed ! Cannot connect to 127.0.0.1:" + std::to_string(port), 0),
              0u)
        << task->resultMessage();
    // Downloads was there before the run; the unit's folder below it must not appear when no
    // connection was made.
    EXPECT_TRUE(snapshot(folders.home()).count("Downloads") && !std::filesystem::exists(unitFolder()));
}

// Listings and transfers of a scripted server, each row on a server of its own. A row that ends in a failure
// names the text its message must hold; every row checks that nothing was written outside the backup folder.
struct HostileCase {
    const char* title;
    std::function<void(FtpUnitPeer&)> script;
    // Searched for anywhere in the message, so a row can name just the part that doesn't vary.
    std::string failure;                 // empty: the backup succeeds
    // Compared in full, so an extra file fails the row; only folders whose path begins with 'd'
    // are left out.
    TreeSnapshot copied;                 // what the backup folder holds afterwards
    std::vector<std::string> warnings;   // log texts that must appear
    // Matched as prefixes: "RETR" forbids every download, and "LIST /." covers "LIST /.." as well.
    std::vector<std::string> neverSent;  // command lines the client must not send
    std::chrono::milliseconds timeout = 5s;
};

TEST_F(FTPMachineBackupTest, HostileServersNeverWriteOutsideTheBackupFolder)
{
    const std::string hello = "hello";
    const std::vector<HostileCase> cases = {
        {"unsafe names are skipped",
         [&](FtpUnitPeer& peer) {
             // The usable a.ogf comes last, which shows that reading goes on after the refused
             // names. Control bytes reach the log as '?', so "esc\x1b[31m" is reported as
             // 'esc?[31m'.
             peer.setListing("", fileLine("..", 5) + fileLine("../x", 5) + fileLine("../../escape.ogf", 5) +
                                     fileLine("/etc/x", 5) + fileLine("a\\b", 5) + fileLine("..\\..\\x", 5) +
                                     fileLine("ctl\x01name", 5) + fileLine("esc\x1b[31m", 5) +
                                     folderLine("../up") + fileLine("a.ogf", 5));
             // The peer has data for these paths, so a client that asked for them would receive
             // bytes to write. The path is '/' plus the listed name, hence "//etc/x" for "/etc/x".
             for (const std::string path : {"/..", "/../x", "/../../escape.ogf", "//etc/x", "/a\\b"})
                 peer.setFile(path, hello);
             peer.setListing("/../up", fileLine("b.ogf", 5));
             peer.setFile("/a.ogf", hello);
         },
         "", {{"a.ogf", "hello"}},
         {"Skipped '..' in '/'", "Skipped '../x' in '/'", "Skipped '/etc/x' in '/'", "Skipped 'ctl?name' in '/'",
          "Skipped 'esc?[31m' in '/'", "Skipped '../up' in '/'"},
         {"RETR /..", "RETR /../x", "RETR /../../escape.ogf", "RETR //etc/x", "LIST /../up"}},
        {"dot folders are never followed",
         [&](FtpUnitPeer& peer) {
             // Both dot folders have listings that offer a.ogf again, so following either would
             // ask for it a second time by another path.
             peer.setListing("", folderLine(".") + folderLine("..") + fileLine("a.ogf", 5));
             peer.setListing("/.", folderLine(".") + fileLine("a.ogf", 5));
             peer.setListing("/..", fileLine("a.ogf", 5));
             peer.setFile("/a.ogf", hello);
         },
         "", {{"a.ogf", "hello"}}, {}, {"LIST /.", "LIST /.."}},
        {"lines of other formats are skipped and logged",
         [&](FtpUnitPeer& peer) {
             // Only the last line has the plain Unix form. The others are a total, two DOS-style
             // lines, a mode ending in 't' and a mode followed by '+'; their names must not be
             // requested, even where a reader could pick them out.
             peer.setListing("", "total 3\r\n03-05-24  07:08AM       <DIR>          preset\r\n"
                                 "03-05-24  07:08AM                  12 a.ogf\r\n"
                                 "drwxrwxrwt   2 ftp ftp 0 Mar  5 07:08 tmp\r\n"
                                 "-rw-r--r--+  1 ftp ftp 5 Mar  5 07:08 acl.ogf\r\n" +
                                     fileLine("b.ogf", 5));
             peer.setFile("/b.ogf", hello);
         },
         "", {{"b.ogf", "hello"}},
         {"Skipped a line of the listing of '/': 03-05-24  07:08AM       <DIR>          preset",
          "Skipped a line of the listing of '/': 03-05-24  07:08AM                  12 a.ogf",
          "Skipped a line of the listing of '/': drwxrwxrwt   2 ftp ftp 0 Mar  5 07:08 tmp",
          "Skipped a line of the listing of '/': -rw-r--r--+  1 ftp ftp 5 Mar  5 07:08 acl.ogf"},
         {"LIST /preset", "RETR /a.ogf", "LIST /tmp", "RETR /acl.ogf"}},
        {"links are skipped, not fetched",
         [&](FtpUnitPeer& peer) {
             // Name and target stand together as 'link -> a.ogf'. Whether a client took all of it
             // or just 'link' for a file name, its command would begin with "RETR /link".
             peer.setListing("", "lrwxrwxrwx   1 ftp ftp 5 Mar  5 07:08 link -> a.ogf\r\n" + fileLine("a.ogf", 5));
             peer.setFile("/a.ogf", hello);
         },
         "", {{"a.ogf", "hello"}}, {"Skipped the symbolic link '/link -> a.ogf'"}, {"RETR /link"}},
        {"bare line feeds end lines too",
         [&](FtpUnitPeer& peer) {
             // A reader that waited for "\r\n" would take both entries as one line and lose the
             // folder. The fields are also parted by single spaces here.
             peer.setListing("", "-rw-r--r-- 1 ftp ftp 5 Mar  5 07:08 a.ogf\ndrwxr-xr-x 2 ftp ftp 0 Mar  5 07:08 p\n");
             peer.setListing("/p", "-rw-r--r-- 1 ftp ftp 5 Mar  5 07:08 b.ogf\n");
             peer.setFile("/a.ogf", hello);
             peer.setFile("/p/b.ogf", hello);
         },
         "", {{"a.ogf", "hello"}, {"p", "folder"}, {"p/b.ogf", "hello"}}, {}, {}},
        {"folders nested past 32 levels stop the backup",
         [&](FtpUnitPeer& peer) {
             std::string path;
             // The root's path is the empty string, then come "/d", "/d/d" and so on, 40 levels
             // against a limit of 32. Each level offers a file, so the absence of RETR shows that
             // the whole tree is listed before the first download.
             for (int level = 0; level < 40; ++level) {
                 peer.setListing(path, folderLine("d") + fileLine("f", 5));
                 peer.setFile(path + "/f", hello);
                 path += "/d";
             }
         },
         "Folders nested deeper than 32 levels. Nothing was copied.", {}, {}, {"RETR"}},
        {"a refused login",
         [&](FtpUnitPeer& peer) {
             peer.setAccount("wdn", "not the srpid");
             peer.setListing("", fileLine("a.ogf", 5));
             peer.setFile("/a.ogf", hello);
         },
         "as 'wdn' refused. Nothing was copied.", {}, {}, {"LIST"}},
        {"a listing without end",
         [&](FtpUnitPeer& peer) { peer.setListing("", fileLine("a.ogf", 5), FtpUnitPeer::Transfer::Endless); },
         "Listing of '/' is too large. Nothing was copied.", {}, {}, {"RETR"}},
        {"a listing that never comes",
         [&](FtpUnitPeer& peer) { peer.setListing("", fileLine("a.ogf", 5), FtpUnitPeer::Transfer::Silent); },
         "No answer from 127.0.0.1 in time", {}, {}, {"RETR"}, 500ms},
        {"a file cut short with a success reply",
         [&](FtpUnitPeer& peer) {
             peer.setListing("", fileLine("a.ogf", 5));
             // Half of 5 bytes is 2, and the reply still claims success, so only the listed size
             // reveals the loss. The row expects no files afterwards, which means the partial file
             // must not stay.
             peer.setFile("/a.ogf", hello, FtpUnitPeer::Transfer::HalfThenComplete);
         },
         "Download of '/a.ogf' ended after 2 of 5 bytes. Nothing was copied.", {}, {}, {}},
        {"a file cut short with 426",
         [&](FtpUnitPeer& peer) {
             peer.setListing("", fileLine("a.ogf", 5));
             peer.setFile("/a.ogf", hello, FtpUnitPeer::Transfer::HalfThenAbort);
         },
         "Download of '/a.ogf' failed", {}, {}, {}},
        {"a file that stops coming",
         [&](FtpUnitPeer& peer) {
             peer.setListing("", fileLine("a.ogf", 5));
             peer.setFile("/a.ogf", hello, FtpUnitPeer::Transfer::Silent);
         },
         "No answer from 127.0.0.1 in time", {}, {}, {}, 500ms},
        {"a file longer than listed",
         [&](FtpUnitPeer& peer) {
             peer.setListing("", fileLine("a.ogf", 5));
             // The client has to stop by counting, since the end of the data never comes and the
             // file would go on growing.
             peer.setFile("/a.ogf", hello, FtpUnitPeer::Transfer::Endless);
         },
         "Download of '/a.ogf' sent more than the 5 listed bytes. Nothing was copied.", {}, {}, {}},
        {"a failed second file keeps the first",
         [&](FtpUnitPeer& peer) {
             // a.ogf is complete and stays, b.ogf breaks off, and c.ogf is never requested: one
             // failed download ends the backup, hence 1 of 3.
             peer.setListing("", fileLine("a.ogf", 5) + fileLine("b.ogf", 5) + fileLine("c.ogf", 5));
             peer.setFile("/a.ogf", hello);
             peer.setFile("/b.ogf", hello, FtpUnitPeer::Transfer::HalfThenAbort);
             peer.setFile("/c.ogf", hello);
         },
         "The backup is incomplete: 1 of 3 files copied.", {{"a.ogf", "hello"}}, {"FAILED to download '/b.ogf'"},
         {"RETR /c.ogf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The log outlives the rows; without this, a warning from an earlier row could satisfy a
        // later one.
        log.clear();
        FtpUnitPeer peer;
        c.script(peer);
        const TreeSnapshot before = snapshot(folders.root());
        const auto task = run(settingsFor(peer.port(), c.timeout));
        if (c.failure.empty()) {
            EXPECT_TRUE(task->succeeded()) << task->resultMessage();
        } else {
            EXPECT_FALSE(task->succeeded());
            EXPECT_NE(task->resultMessage().find(c.failure), std::string::npos) << task->resultMessage();
            EXPECT_EQ(task->resultMessage().find("Backup done."), std::string::npos);
        }
        // An empty folder() means the run made no folder, so the whole tree must be unchanged.
        // Otherwise changes are accepted only below that folder, named relative to root() as the
        // snapshot's entries are.
        if (!task->folder().empty()) {
            TreeSnapshot copied = snapshot(task->folder());
            // Takes out folders such as 'd' and 'd/d' from the nesting row. A new row that wants
            // its folders checked needs names with another first letter.
            std::erase_if(copied, [](const auto& entry) { return entry.second == "folder" && entry.first[0] == 'd'; });
            EXPECT_EQ(copied, c.copied);
            EXPECT_EQ(SorvaneTest::changedOutside(
                          before, snapshot(folders.root()),
                          std::filesystem::path(task->folder()).lexically_relative(folders.root()).string()),
                      std::vector<std::string>());
        } else {
            EXPECT_EQ(snapshot(folders.root()), before);
        }
        for (const auto& warning : c.warnings)
            EXPECT_TRUE(log.contains(warning)) << warning;
        for (const auto& command : peer.commands())
            for (const auto& refused : c.neverSent)
                EXPECT_NE(command.rfind(refused, 0), 0u) << command;
        // Rows can share a start minute, and a folder left over would give the next run a " (2)"
        // name.
        std::filesystem::remove_all(unitFolder());
    }
}

TEST_F(FTPMachineBackupTest, ACancelDuringATransferFinishesThatFileAndStops)
{
    FtpUnitPeer peer;
    peer.setListing("", fileLine("a.ogf", 10) + fileLine("b.ogf", 10));
    // The transfer stops halfway until release(), which makes certain that the cancel falls inside
    // it.
    peer.setFile("/a.ogf", "0123456789", FtpUnitPeer::Transfer::HalfThenWait);
    peer.setFile("/b.ogf", "0123456789");
    Poco::AutoPtr<FTPMachineBackup> task(
        new FTPMachineBackup(kSrpid, "127.0.0.1", folders.downloads().string(), settingsFor(peer.port())));
    std::thread worker([&] { task->run(); });
    // Cancelling before this command arrives could stop the backup with no file begun.
    ASSERT_TRUE(peer.waitForCommand("RETR /a.ogf"));
    task->cancel();
    // Only after the cancel: released earlier, the worker could finish a.ogf and request b.ogf
    // before it saw the cancel.
    peer.release();
    // The worker writes the task's results, so they are read only once it has ended.
    worker.join();

    EXPECT_FALSE(task->succeeded());
    EXPECT_EQ(task->resultMessage(), "Backup Failed ! Cancelled. The backup is incomplete: 1 of 2 files copied.");
    EXPECT_EQ(snapshot(task->folder()), (TreeSnapshot{{"a.ogf", "0123456789"}}));
    for (const auto& command : peer.commands())
        EXPECT_NE(command, "RETR /b.ogf");
    // A cancel after the end changes nothing.
    task->cancel();
    EXPECT_FALSE(task->succeeded());
}

} // namespace
