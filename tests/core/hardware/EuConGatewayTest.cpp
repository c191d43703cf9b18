#include "hardware/EuConGateway.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using Sorvane::Communication::Hardware::EuCon::EuConGateway;

namespace {

class EuConGatewayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("eucon-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(EuConGatewayTest, LibraryFileDecidesInstalledAndRegisterResult)
{
    const std::filesystem::path library = folder / "libEuCon2.so";
    EuConGateway missing(library.string());
    EXPECT_FALSE(missing.isLibraryInstalled());
    EXPECT_EQ(missing.registerLibrary(), 101);

    EuConGateway directory(folder.string());
    EXPECT_FALSE(directory.isLibraryInstalled()) << "a folder is not the library";

    std::ofstream(library) << "not a library";
    EuConGateway present(library.string());
    EXPECT_TRUE(present.isLibraryInstalled());
    EXPECT_EQ(present.registerLibrary(), 102) << "no library version is supported, so nothing registers";
    EXPECT_EQ(present.version(), "");

    if (::geteuid() != 0) {
        std::filesystem::permissions(library, std::filesystem::perms::none);
        EXPECT_TRUE(present.isLibraryInstalled());
        EXPECT_EQ(present.registerLibrary(), 101) << "present but unreadable";
    }
}

TEST_F(EuConGatewayTest, UnregisterWithoutRegistrationGives103)
{
    EuConGateway gateway((folder / "none").string());
    EXPECT_EQ(gateway.unregisterLibrary(), 103);
    EXPECT_EQ(gateway.monitorProcessor(), nullptr);
    EXPECT_EQ(gateway.commandProcessor(), nullptr);
}

} // namespace
