// The loader opens only a file it may trust, and tells a file it cannot open (46) from an entry point the file
// lacks (47).

#include "hardware/EuConLibrary.h"

#include "LogCapture.h"

#include "eucon_standin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Sorvane::Communication::Hardware::EuCon::EuConLibrary;
namespace fs = std::filesystem;

// The members are public because the case table below holds lambdas that reach them through an
// EuConLibraryTest reference, which protected access would not allow from a derived test class.
class EuConLibraryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        folder = fs::path(SORVANE_BINARY_DIR) / "eucon-loader" / std::to_string(::getpid());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A copy of the stand-in in the test's folder, changed by `change`.
    std::string copyOfStandIn(const std::function<void(const fs::path&)>& change)
    {
        const fs::path path = folder / "libEuCon2.so";
        // Several cases write to the same name, so the copy has to replace the one left by the
        // case before.
        fs::copy_file(EUCON_STANDIN_PATH, path, fs::copy_options::overwrite_existing);
        // Sets the whole mode to 0755, whatever the source file has. This also clears a group or
        // others write bit added by an earlier case, so each refusal has only the cause that
        // `change` adds afterwards.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        change(path);
        return path.string();
    }

    fs::path folder;
};

TEST_F(EuConLibraryTest, RefusesFilesItMayNotTrust)
{
    struct Case {
        const char* name;
        std::function<std::string(EuConLibraryTest&)> path;
        const char* why;
    };
    // Each path is produced when its case runs, not when the table is built, because the cases
    // share one file name and would overwrite each other's copy.
    const Case cases[] = {
        {"relative path", [](auto&) { return std::string("libEuCon2.so"); }, "is not an absolute path"},
        {"no file", [](auto& t) { return (t.folder / "none.so").string(); }, "No such file or directory"},
        {"a folder", [](auto& t) { return t.folder.string(); }, "not a regular file"},
        {"writable by group",
         [](auto& t) {
             return t.copyOfStandIn(
                 [](const fs::path& p) { fs::permissions(p, fs::perms::group_write, fs::perm_options::add); });
         },
         "writable by group or others"},
        {"writable by others",
         [](auto& t) {
             return t.copyOfStandIn(
                 [](const fs::path& p) { fs::permissions(p, fs::perms::others_write, fs::perm_options::add); });
         },
         "writable by group or others"},
        {"not a shared object",
         [](auto& t) {
             return t.copyOfStandIn([](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "not a library\n"; });
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EuConLibrary library(c.path(*this));
        // The constructor does not open the file; the first call does. So a call has to come
        // before isOpen() and openError() can tell anything about the refusal.
        EXPECT_EQ(library.EuConManagerGetInitializationStatus(), EuConLibrary::kNotOpened);
        // A call that returns a handle has no room for a result code, so null stands for the
        // failure.
        EXPECT_EQ(library.EuNodeCreate(nullptr, nullptr), nullptr) << "a handle call gives null";
        EXPECT_FALSE(library.isOpen());
        EXPECT_NE(library.openError().find(c.why), std::string::npos) << library.openError();
    }
}

TEST_F(EuConLibraryTest, RefusesAFileOfAnotherOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // Run as root, the process has user id 0, so 65534 is a foreign owner although the mode of the
    // file is acceptable.
    const std::string path = copyOfStandIn([](const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); });
    EuConLibrary library(path);
    EXPECT_EQ(library.EuConManagerGetInitializationStatus(), EuConLibrary::kNotOpened);
    EXPECT_NE(library.openError().find("owned by user 65534"), std::string::npos) << library.openError();
}

TEST_F(EuConLibraryTest, OpensTheFileOnFirstUseAndFindsItsEntryPoints)
{
    eucon_standin_reset();
    EuConLibrary library(EUCON_STANDIN_PATH);
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.EuConManagerInitializeV21(2, 32, 0), 0);
    EXPECT_TRUE(library.isOpen());
    EXPECT_NE(eucon_standin_journal_find(0, "EuConManagerInitializeV21 2 32 0"), -1)
        << "the loaded file is the instance the test links";
    // 0 follows the successful initialization; a library on which it never ran answers 1, as the
    // next two tests show.
    EXPECT_EQ(library.EuConManagerGetInitializationStatus(), 0);
    EXPECT_EQ(library.EuConManagerDestroy(), 0);
    eucon_standin_reset();
}

TEST_F(EuConLibraryTest, AMissingEntryPointGives47AndOneLogLine)
{
    SorvaneTest::LogCapture log;
    EuConLibrary library(EUCON_STANDIN_WITHOUT_INITIALIZE_PATH);
    // The file itself opens, so the result is 47 and not 46. The second call gives the same code
    // but must not log again, which the count of 1 below checks.
    EXPECT_EQ(library.EuConManagerInitializeV21(2, 32, 0), EuConLibrary::kMissingEntryPoint);
    EXPECT_EQ(library.EuConManagerInitializeV21(2, 32, 0), EuConLibrary::kMissingEntryPoint);
    EXPECT_TRUE(library.isOpen());
    EXPECT_EQ(library.EuConManagerGetInitializationStatus(), 1) << "the other entry points are there";
    EXPECT_EQ(log.count("[hardware/eucon] Entry point EuConManagerInitializeV21 is missing from " +
                        std::string(EUCON_STANDIN_WITHOUT_INITIALIZE_PATH)),
              1);
}

// A failed opening is not remembered: the next call tries the file again, so the library can be
// installed while the object already exists.
TEST_F(EuConLibraryTest, AFileInstalledAfterAFailedOpeningIsFound)
{
    const fs::path path = folder / "later.so";
    EuConLibrary library(path.string());
    EXPECT_EQ(library.EuConManagerGetInitializationStatus(), EuConLibrary::kNotOpened);
    fs::copy_file(EUCON_STANDIN_WITHOUT_INITIALIZE_PATH, path);
    // Leaves access to the owner alone, so the rule against files writable by group or others is
    // met.
    fs::permissions(path, fs::perms::owner_all);
    // 1 is the library's own answer before initialization, which proves that the call reached it;
    // a refused file would give 46.
    EXPECT_EQ(library.EuConManagerGetInitializationStatus(), 1);
}

} // namespace
