/*
 * Checks how FileSystem chooses its base folders, keeps names inside them, and reads, writes,
 * measures and removes files there. In most tests a map takes the place of the process
 * environment: a test edits the map first and then calls make(), whose object doesn't see later
 * edits. Files are prepared and checked with plain streams, so a fault in FileSystem can't hide
 * itself. Tests that change process state, such as variables, the descriptor limit, the time zone
 * or the current folder, put it back, because later tests may run in the same process.
 */
#include "base/FileSystem.h"

#include "FileTree.h"
#include "LogCapture.h"
#include "base/Logger.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utime.h>

using Sorvane::Communication::Network::FileSystem;
using Sorvane::Communication::Network::FolderKind;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders, which FileSystem::writeFile() doesn't do. The stream is a
// temporary, so the file is closed and complete when the statement ends.
void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string readText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A temporary home tree; the file system is built from variables that point into it.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only home itself is made here, so a .cache found below it later was made by FileSystem
        // or by the test.
        fs::create_directories(home);
        variables["HOME"] = home.string();
    }

    FileSystem make() const
    {
        // The lookup owns its copy, so it stays valid whatever happens to the fixture's map. A
        // name not in the map gives nullopt, which is a variable that isn't set, as opposed to one
        // set to an empty string.
        auto copy = variables;
        return FileSystem([copy](const std::string& name) -> std::optional<std::string> {
            auto found = copy.find(name);
            if (found == copy.end())
                return std::nullopt;
            return found->second;
        });
    }

    // Paths from folderPath() end in a slash, which fs::path doesn't add by itself.
    std::string folder(const fs::path& path) const { return path.string() + "/"; }

    SorvaneTest::LogCapture log{Sorvane::LogError | Sorvane::LogWarning | Sorvane::LogInformation};
    // The order of these members matters: root is taken from temporary and home from root, and
    // members are initialized in the order of declaration.
    const SorvaneTest::TemporaryFolder temporary{"sorvane-fs"};
    const fs::path root = temporary.path();
    const fs::path home = root / "home";
    std::map<std::string, std::string> variables;
};

TEST_F(FileSystemTest, DefaultFoldersAreUnderHomeAndTheCacheFolderIsCreated)
{
    const FileSystem files = make();
    EXPECT_EQ(files.folderPath(FolderKind::None), "");
    EXPECT_EQ(files.folderPath(FolderKind::Home), folder(home));
    EXPECT_EQ(files.folderPath(FolderKind::Library), folder(home / ".local/share"));
    EXPECT_EQ(files.folderPath(FolderKind::Documents), folder(home / "Documents"));
    EXPECT_EQ(files.folderPath(FolderKind::Downloads), folder(home / "Downloads"));
    EXPECT_EQ(files.folderPath(FolderKind::Caches), folder(home / ".cache"));
    EXPECT_TRUE(fs::is_directory(home / ".cache/Sorvane"));
}

TEST_F(FileSystemTest, XdgVariablesAndUserDirsChooseTheFolders)
{
    variables["XDG_CACHE_HOME"] = (root / "cache").string();
    variables["XDG_DATA_HOME"] = "relative/data"; // not absolute: ignored
    variables["XDG_CONFIG_HOME"] = (root / "config").string();
    // The file is looked for in XDG_CONFIG_HOME. Its values need three steps: $HOME is replaced,
    // \" becomes a plain quote, and the slash at the end of the download folder must not be
    // doubled.
    writeText(root / "config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente mit \\\"Zitat\\\"\"\n"
              "XDG_DOWNLOAD_DIR=\"" + (root / "dl").string() + "/\"\n");

    const FileSystem files = make();
    EXPECT_EQ(files.folderPath(FolderKind::Caches), folder(root / "cache"));
    EXPECT_EQ(files.folderPath(FolderKind::Library), folder(home / ".local/share"));
    EXPECT_EQ(files.folderPath(FolderKind::Documents), folder(home / "Dokumente mit \"Zitat\""));
    EXPECT_EQ(files.folderPath(FolderKind::Downloads), folder(root / "dl"));
    EXPECT_TRUE(fs::is_directory(root / "cache/Sorvane"));
}

TEST_F(FileSystemTest, WithoutHomeOnlyWholePathsWork)
{
    // Removes the HOME that SetUp() put in. An object built on a lookup of its own doesn't turn to
    // the password database, so it has no folders at all.
    variables.clear();
    const FileSystem files = make();
    EXPECT_EQ(files.folderPath(FolderKind::Caches), "");
    EXPECT_FALSE(files.exists("Sorvane", FolderKind::Caches));
    std::istringstream data("x");
    // Without a cache folder the name must not be taken as relative to the current folder; nothing
    // is written and the result is 0.
    EXPECT_EQ(files.writeFile(data, "Sorvane/a.json", FolderKind::Caches), 0);
    EXPECT_TRUE(log.logged("[io/filesystem] No folder of kind 5 for Sorvane"));

    writeText(root / "plain", "12345");
    EXPECT_EQ(files.size((root / "plain").string(), FolderKind::None), 5u);
    // The file exists, so the false comes from the kind alone.
    EXPECT_FALSE(files.exists((root / "plain").string(), static_cast<FolderKind>(6)));
    EXPECT_TRUE(log.logged("[io/filesystem] Unknown folder kind 6"));
}

// Sets or unsets a process variable while it lives.
class ScopedVariable {
public:
    // A null value unsets the variable, while "" sets it to an empty string. The old value is
    // copied first, because the pointer from getenv may not survive the setenv.
    ScopedVariable(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name))
            _saved = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        // No saved value means the variable wasn't set before, so it is removed rather than left
        // empty.
        if (_saved)
            ::setenv(_name.c_str(), _saved->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string _name;
    std::optional<std::string> _saved;
};

TEST_F(FileSystemTest, WithoutHomeTheProcessEnvironmentFallsBackToThePasswordDatabase)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->pw_dir, nullptr);
    // Copied at once, because the entry lies in storage that a later getpwuid call, perhaps from
    // FileSystem itself, may overwrite.
    std::string expected = entry->pw_dir;
    if (!expected.ends_with('/'))
        expected += '/';
    // The cache folder the constructor makes stays inside the temporary tree.
    const ScopedVariable cache("XDG_CACHE_HOME", (root / "cache").c_str());
    // No user-dirs.dirs exists there, so the real user's own settings can't change the Documents
    // folder expected below.
    const ScopedVariable config("XDG_CONFIG_HOME", (root / "config").c_str());
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        const ScopedVariable unsetHome("HOME", value);
        log.clear();
        // Without an argument the object reads the process environment, not the fixture's map.
        const FileSystem files;
        EXPECT_EQ(files.folderPath(FolderKind::Home), expected) << (value ? "empty HOME" : "HOME unset");
        EXPECT_EQ(files.folderPath(FolderKind::Documents), expected + "Documents/");
        EXPECT_FALSE(log.contains("No home folder"));
    }
}

TEST(FileSystemJoinTest, NamesNeverLeaveTheirFolder)
{
    // A null joined marks a name that must be refused with an exception.
    struct Row { const char* folder; const char* name; const char* joined; };
    // An absolute name is accepted only if it lies in the folder, compared by whole path parts:
    // "/h/.cachex/a" begins with the letters of "/h/.cache" but is outside it. With an empty
    // folder the name comes back unchanged, even with '..' in it, and only an empty name is
    // refused.
    const Row rows[] = {
        {"/h/.cache/", "Sorvane/check_updates_1.json", "/h/.cache/Sorvane/check_updates_1.json"},
        {"/h/.cache/", "Sorvane/", "/h/.cache/Sorvane/"},
        {"/h/.cache/", "./a//b", "/h/.cache/a/b"},
        {"/h/.cache/", ".", "/h/.cache/"},
        {"/h/.cache/", "/h/.cache/Sorvane/x", "/h/.cache/Sorvane/x"}, // absolute, inside
        {"/h/.cache/", "/h/.cache", "/h/.cache/"},
        {"/h/.cache", "a", "/h/.cache/a"},
        {"", "relative/../name", "relative/../name"},              // no folder: the caller's own path
        {"", "/etc/hosts", "/etc/hosts"},
        // refused
        {"/h/.cache/", "", nullptr},
        {"/h/.cache/", "..", nullptr},
        {"/h/.cache/", "../.ssh/id", nullptr},
        {"/h/.cache/", "Sorvane/../../x", nullptr},
        {"/h/.cache/", "/etc/passwd", nullptr},
        {"/h/.cache/", "/h/.cachex/a", nullptr},
        {"/h/.cache/", "/h", nullptr},
        {"", "", nullptr},
        {"rel/", "/rel/a", nullptr},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        if (row.joined) {
            EXPECT_EQ(FileSystem::joinPath(row.folder, name), row.joined) << row.folder << " + " << name;
        } else {
            EXPECT_THROW(FileSystem::joinPath(row.folder, name), Poco::PathSyntaxException)
                << row.folder << " + " << name;
        }
    }
    // The length is needed, because otherwise the string would end at the zero byte and be the
    // valid name "a".
    EXPECT_THROW(FileSystem::joinPath("/h/", std::string("a\0b", 3)), Poco::PathSyntaxException);
}

// Names from a unit's FTP listing and the update service's image links.
TEST(FileSystemJoinTest, PlainFileNames)
{
    // Dots are special only as the whole name '.' or '..', so "x..y" and "..." pass. So do the
    // bytes above 0x7f in the accented name.
    for (const char* name : {"image.bin", "a b", ".hidden", "x..y", "a.ogf", "a b.ogf", "Config_1.ogf", "...",
                             "Préset"})
        EXPECT_TRUE(FileSystem::isPlainFileName(name)) << name;
    // The backslash is refused although Linux allows it in names. A line feed would end an FTP
    // command and begin another, as in "a\nDELE b".
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                   std::string("/abs"), std::string("dir/"), std::string("../x"),
                                   std::string("/etc/x"), std::string("a\\b"), std::string("..\\..\\x"),
                                   std::string("a\0b", 3), std::string("a\nDELE b"), std::string("\x1b[31mred"),
                                   std::string("tab\there"), std::string("del\x7f")})
        EXPECT_FALSE(FileSystem::isPlainFileName(name)) << ::testing::PrintToString(name);
}

TEST_F(FileSystemTest, EscapingNamesAreRefusedAndLogged)
{
    const FileSystem files = make();
    // Seen from .cache, "../secret" is this very file, so each call below would find something to
    // read, overwrite or delete if the name got through.
    writeText(home / "secret", "s");
    std::ostringstream out;
    EXPECT_EQ(files.readFile(out, "../secret", FolderKind::Caches), 0);
    EXPECT_FALSE(files.exists("/etc/passwd", FolderKind::Downloads));
    files.removeFile("../secret", FolderKind::Caches);
    files.removeFiles("..", FolderKind::Caches);
    std::istringstream data("x");
    EXPECT_EQ(files.writeFile(data, "../secret", FolderKind::Caches), 0);
    EXPECT_EQ(readText(home / "secret"), "s");
    EXPECT_TRUE(log.logged("[io/filesystem] Bad path syntax: File name leaves its folder: ../secret"))
        << ::testing::PrintToString(log.lines());
}

TEST_F(FileSystemTest, WriteThenReadAndSize)
{
    const FileSystem files = make();
    const std::string data(10000, 'q');
    std::istringstream in(data);
    EXPECT_EQ(files.writeFile(in, "Sorvane/image.bin", FolderKind::Caches), 10000);
    EXPECT_TRUE(log.logged("[io/filesystem] Write to file " + (home / ".cache/Sorvane/image.bin").string() + " 10000 bytes"));
    EXPECT_TRUE(files.isFile("Sorvane/image.bin", FolderKind::Caches));
    EXPECT_FALSE(files.isDirectory("Sorvane/image.bin", FolderKind::Caches));
    EXPECT_EQ(files.size("Sorvane/image.bin", FolderKind::Caches), 10000u);

    std::ostringstream out;
    EXPECT_EQ(files.readFile(out, "Sorvane/image.bin", FolderKind::Caches), 10000);
    EXPECT_EQ(out.str(), data);

    std::ostringstream none;
    // A missing file and an empty one both give 0, so the result alone can't tell them apart.
    EXPECT_EQ(files.readFile(none, "Sorvane/missing", FolderKind::Caches), 0);
    writeText(home / ".cache/Sorvane/empty", "");
    EXPECT_EQ(files.readFile(none, "Sorvane/empty", FolderKind::Caches), 0);
    EXPECT_EQ(none.str(), "");
    // Only the target itself is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / ".cache/Sorvane"), fs::directory_iterator()), 2);
}

TEST_F(FileSystemTest, WriteIntoAMissingFolderWritesNothing)
{
    const FileSystem files = make();
    std::istringstream in("data");
    EXPECT_EQ(files.writeFile(in, "nowhere/file", FolderKind::Caches), 0);
    EXPECT_TRUE(log.logged("[io/filesystem] Write to file " + (home / ".cache/nowhere/file").string() + " 0 bytes"));
    const std::vector<std::string> lines = log.lines();
    // With fewer than two lines the unsigned size() - 2 below would wrap around to a huge index.
    ASSERT_GE(lines.size(), 2u);
    // The line before the summary carries the cause. Only its prefix is checked.
    EXPECT_EQ(lines[lines.size() - 2].rfind("[io/filesystem] ", 0), 0u);
}

namespace {

// Delivers some bytes and then fails, as a broken download would.
class FailingBuffer : public std::streambuf {
public:
    // The good bytes form the whole read area, so underflow() is called only once they are used
    // up.
    explicit FailingBuffer(std::size_t good) : _data(good, 'n') { setg(_data.data(), _data.data(), _data.data() + good); }

protected:
    // Throws instead of returning end of file, so the break can't pass for the normal end of a
    // shorter download.
    int_type underflow() override { throw std::runtime_error("connection lost"); }

private:
    std::string _data;
};

} // namespace

TEST_F(FileSystemTest, FailedWriteKeepsTheOldFile)
{
    const FileSystem files = make();
    writeText(home / ".cache/Sorvane/config.json", "old contents");
    // 6000 bytes arrive before the failure, so it strikes after data has been delivered and not at
    // the first read.
    FailingBuffer buffer(6000);
    std::istream in(&buffer);
    EXPECT_EQ(files.writeFile(in, "Sorvane/config.json", FolderKind::Caches), 0);
    EXPECT_EQ(readText(home / ".cache/Sorvane/config.json"), "old contents");
    // One entry means that no half-written file stays beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / ".cache/Sorvane"), fs::directory_iterator()), 1);

    std::istringstream good("new");
    // The 3 new bytes replace all 12 old ones; nothing of the longer text may remain behind them.
    EXPECT_EQ(files.writeFile(good, "Sorvane/config.json", FolderKind::Caches), 3);
    EXPECT_EQ(readText(home / ".cache/Sorvane/config.json"), "new");
}

TEST_F(FileSystemTest, SizeSumsFilesAndIgnoresLinks)
{
    const FileSystem files = make();
    const fs::path cache = home / ".cache/Sorvane";
    writeText(cache / "ten", "0123456789");
    writeText(cache / "sub/five", "01234");
    EXPECT_EQ(files.size("Sorvane", FolderKind::Caches), 15u);

    // This link leads back to the folder being measured, so following it would count files again
    // or never end. The second link would add 100 bytes; the sum has to stay 10 + 5.
    fs::create_directory_symlink(cache, cache / "sub/loop");
    writeText(root / "outside", std::string(100, 'o'));
    fs::create_symlink(root / "outside", cache / "link");
    EXPECT_EQ(files.size("Sorvane", FolderKind::Caches), 15u);
    // The name itself may be a link: that one is followed.
    EXPECT_EQ(files.size("Sorvane/link", FolderKind::Caches), 100u);
    EXPECT_EQ(files.size("Sorvane/missing", FolderKind::Caches), 0u);
}

// A folder that cannot be opened (here: no file descriptor left) counts nothing and is logged, and the size of a
// cache folder never throws into the update that asked for it.
TEST_F(FileSystemTest, AFolderThatCannotBeOpenedCountsNothing)
{
    const FileSystem files = make();
    writeText(home / ".cache/Sorvane/ten", "0123456789");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // Only the soft limit drops. The hard limit stays as it was, so the process is allowed to
    // raise the soft one again.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    // Starts at 1, so that the 0 expected below has to come from size().
    std::uint64_t bytes = 1;
    bool threw = false;
    // Holds back an exception until the limit is restored; leaving the test here would keep the
    // rest of the process from opening files.
    try {
        bytes = files.size("Sorvane", FolderKind::Caches);
    } catch (...) {
        threw = true;
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(threw);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(log.startsWith("[io/filesystem] ")) << "the failure is logged";
    // The same object counts 10 again, so the failure left nothing behind in it.
    EXPECT_EQ(files.size("Sorvane", FolderKind::Caches), 10u);
}

TEST_F(FileSystemTest, FoldersAreCreatedOnceAndOnlyFilesRemoved)
{
    const FileSystem files = make();
    EXPECT_TRUE(files.createDirectory("Sorvane/backups", FolderKind::Caches));
    log.clear();
    // An existing folder also gives false but logs nothing, whereas the missing parent further
    // down is logged as an error.
    EXPECT_FALSE(files.createDirectory("Sorvane/backups", FolderKind::Caches));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(files.createDirectory("Sorvane/a/b", FolderKind::Caches)); // one level only
    EXPECT_FALSE(log.lines().empty());

    const fs::path cache = home / ".cache/Sorvane";
    writeText(cache / "one", "1");
    writeText(cache / "two", "2");
    writeText(cache / "backups/kept", "3");
    files.removeFile("Sorvane/backups", FolderKind::Caches); // a folder: stays
    // Removes 'one' and 'two' but doesn't descend, so backups/kept survives.
    files.removeFiles("Sorvane/", FolderKind::Caches);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        left.push_back(fs::relative(entry.path(), cache).string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"backups", "backups/kept"}));
}

TEST_F(FileSystemTest, LastModifiedIsUtcSeconds)
{
    const FileSystem files = make();
    const fs::path file = home / ".cache/Sorvane/check_updates_1.json";
    writeText(file, "{}");
    const utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    const char* zone = std::getenv("TZ");
    // A copy, because the setenv below may invalidate the pointer. After that, zone is only tested
    // for null, to tell an unset TZ from an empty one.
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    // This zone is nine hours ahead of UTC, so a time converted through local time would be off by
    // 32400 seconds.
    EXPECT_EQ(files.lastModified("Sorvane/check_updates_1.json", FolderKind::Caches), 1700000000);
    if (zone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    // A folder has a time of its own, yet gives 0 like a missing name; only files are answered.
    EXPECT_EQ(files.lastModified("Sorvane", FolderKind::Caches), 0);
    EXPECT_EQ(files.lastModified("Sorvane/missing", FolderKind::Caches), 0);
}

TEST_F(FileSystemTest, NoFolderMeansTheCurrentFolder)
{
    const FileSystem files = make();
    const fs::path previous = fs::current_path();
    // With FolderKind::None a relative name is resolved against the process's current folder, so
    // the test has to move there and back.
    fs::current_path(root);
    writeText(root / "x", "");
    EXPECT_TRUE(files.exists("x", FolderKind::None));
    EXPECT_FALSE(files.exists("y", FolderKind::None));
    fs::current_path(previous);
}

} // namespace
