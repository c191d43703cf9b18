/*
 * Points HOME at a new temporary folder before the first call of instance(), then checks which
 * folders the shared object uses and that a later change of HOME doesn't move them.
 */
#include "base/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using Sorvane::Communication::Network::FileSystem;
using Sorvane::Communication::Network::FolderKind;

// A binary of its own: the process-wide object reads the environment once, on first use.
TEST(FileSystemInstanceTest, BuiltOnceFromTheProcessEnvironment)
{
    // mkdtemp replaces the six X in place, so this must be a writable array; afterwards it holds
    // the real path.
    char pattern[] = "/tmp/sorvane-fsi-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path home = pattern;
    ::setenv("HOME", pattern, 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");

    FileSystem& files = FileSystem::instance();
    EXPECT_EQ(&files, &FileSystem::instance());
    EXPECT_EQ(files.folderPath(FolderKind::Caches), home.string() + "/.cache/");
    EXPECT_TRUE(files.isDirectory("Sorvane", FolderKind::Caches));
    ::setenv("HOME", "/nonexistent", 1);
    EXPECT_EQ(FileSystem::instance().folderPath(FolderKind::Home), home.string() + "/");
    std::filesystem::remove_all(home);
}
