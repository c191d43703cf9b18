/*
 * Runs the settings store against real files, each case in a temporary folder of its own. Most
 * cases write through a store and then look at what can be seen from outside: a second store on
 * the same path, the raw text, the folder's entries or the permission bits. Others damage the file
 * or block its folder first, to fix what the store answers then. The default path is worked out in
 * child processes, because it depends on environment variables.
 */
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace Sorvane::Platform;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep cases apart when several test processes run at
        // once; clearing the folder first drops what an earlier process with the same id may have
        // left.
        dir_ = fs::temp_directory_path() / ("sorvane-settings-" + std::to_string(::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Only the path is formed here. Neither folder exists yet, so a store's first write has to
        // make both, and a case that needs them beforehand makes them itself.
        file_ = dir_ / "nested" / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    fs::path file_;
};

} // namespace

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndTheFolderIsMade)
{
    {
        // The inner scope destroys this store before the second one opens, so the values read
        // below can come only from the file.
        SettingsStore store(file_);
        EXPECT_TRUE(store.setString("lastMachine", "{\"host\":\"10.0.0.5\"}"));
        EXPECT_TRUE(store.setBoolean("autoConnect", true));
        EXPECT_TRUE(store.setInteger("audioMetersMode", -3));
    }
    SettingsStore again(file_);
    EXPECT_EQ(again.string("lastMachine"), "{\"host\":\"10.0.0.5\"}");
    EXPECT_EQ(again.boolean("autoConnect"), true);
    EXPECT_EQ(again.integer("audioMetersMode"), -3);
    EXPECT_EQ((fs::status(file_).permissions() & fs::perms::others_read), fs::perms::none);
}

TEST_F(SettingsStoreTest, WrongTypeOrMissingKeyReadsAsAbsent)
{
    SettingsStore store(file_);
    store.setString("enableEuCon", "yes");
    // The getters answer with an optional: this checks that no value is there, not that the value
    // is false. The text "yes" is not converted to true.
    EXPECT_FALSE(store.boolean("enableEuCon"));
    EXPECT_FALSE(store.integer("enableEuCon"));
    EXPECT_FALSE(store.string("cache_size_preference"));
    EXPECT_TRUE(store.remove("enableEuCon"));
    EXPECT_FALSE(store.contains("enableEuCon"));
}

TEST_F(SettingsStoreTest, WriteLeavesNoTemporaryFileBehind)
{
    SettingsStore store(file_);
    store.setString("a", "1");
    store.setString("b", "2");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file_.parent_path()))
        ++files;
    // Counts whatever is in the folder, so a leftover under any name would raise it above one
    // after the two writes.
    EXPECT_EQ(files, 1u);
    EXPECT_NE(read(file_).find("\"b\": \"2\""), std::string::npos);
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideNotLost)
{
    fs::create_directories(file_.parent_path());
    std::ofstream(file_) << "{ not json";
    SettingsStore store(file_);
    EXPECT_FALSE(store.string("lastMachine"));
    store.setBoolean("autoConnect", false);
    auto aside = file_;
    // Appending with += adds to the file name itself, giving settings.json.bad; /= would name an
    // entry below settings.json.
    aside += ".bad";
    EXPECT_EQ(read(aside), "{ not json");
    // Comparing with false tells a stored false from a missing value, which EXPECT_FALSE would
    // accept as well.
    EXPECT_EQ(SettingsStore(file_).boolean("autoConnect"), false);
}

TEST_F(SettingsStoreTest, UnwritableFolderReportsFailureAndKeepsTheValueInMemory)
{
    fs::create_directories(dir_);
    // A plain file in the folder's place makes the write fail even for root, whom permission bits
    // would not stop.
    std::ofstream(dir_ / "nested") << "a file where the folder should be";
    SettingsStore store(file_);
    EXPECT_FALSE(store.setString("cache_size_preference", "1 MB"));
    EXPECT_EQ(store.string("cache_size_preference"), "1 MB");
}

// GLib reads the user config folder once per process and keeps it, so each case runs in a fresh child process
// (the "threadsafe" death-test style re-executes the test binary).
TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHomeElseHomeConfig)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path home = dir_ / "home";
    struct Row {
        const char* name;
        // No value means the variable is unset; a string is set as it stands, so unset and empty
        // are separate rows.
        std::optional<std::string> configHome;
        fs::path expected;
    };
    const Row rows[] = {
        {"set", (dir_ / "config").string(), dir_ / "config/sorvane/settings.json"},
        {"unset", std::nullopt, home / ".config/sorvane/settings.json"},
        {"empty", std::string(), home / ".config/sorvane/settings.json"},
        {"relative", std::string("relative/config"), home / ".config/sorvane/settings.json"},
    };
    for (const auto& row : rows) {
        // The child runs the test again from its start with its own process id, so dir_ differs
        // from the parent's. Path and expectation are both formed and compared in the child, and
        // only the exit code comes back: 0 for a match, 1 otherwise.
        EXPECT_EXIT(
            {
                ::setenv("HOME", home.c_str(), 1);
                if (row.configHome)
                    ::setenv("XDG_CONFIG_HOME", row.configHome->c_str(), 1);
                else
                    ::unsetenv("XDG_CONFIG_HOME");
                const fs::path path = SettingsStore::defaultPath();
                if (path != row.expected) {
                    std::fprintf(stderr, "defaultPath() is %s\n", path.c_str());
                    std::_Exit(1);
                }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << row.name;
    }
}
