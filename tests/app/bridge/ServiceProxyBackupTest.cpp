// The proxy on the real core, connected to a fake unit's telnet side, backs the unit up from a real FTP server
// (pyftpdlib) on the unit's address: the unit's published backup state follows the backup from start to end.

#include "ServiceProxyFixture.h"
#include "PyFtpdServer.h"
#include "TelnetUnitPeer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Sorvane::App;

class ServiceProxyBackupTest : public ServiceProxyFixture<ServiceProxyBackupTest> {
public:
    static constexpr const char* kFolder = "backup";

protected:
    // The core reads the FTP port from the user's settings, where the user interface keeps them.
    void useFtpPort(std::uint16_t port)
    {
        const auto file = testRoot() / "config" / "sorvane" / "settings.json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"backupFtpPort":)" << port << "}";
    }

    MachinePtr connectedUnit(const std::string& address)
    {
        auto unit = Machine::make(address, Machine::ConnexionMode::telnet);
        unit->name = "Studio";
        proxy_->connectMachine(unit);
        EXPECT_TRUE(drainUntil([&] { return unit->isInitialized.get(); })) << unit->message.get();
        return unit;
    }

    struct Published {
        bool isBackuping;
        float progress;
        std::string message;
    };
};

TEST_F(ServiceProxyBackupTest, TheUnitsBackupStateFollowsTheBackupToItsEnd)
{
    const auto server = testRoot() / "server";
    std::filesystem::create_directories(server / "preset");
    std::ofstream(server / "a.ogf") << "alpha";
    std::ofstream(server / "preset" / "Config_1.ogf") << "config";
    SorvaneTest::TelnetUnitPeer telnet("127.0.0.152", 44100);
    telnet.setStateDump({"IDENTS kx4", "MUTE 0", "VOLUME -20.0"});
    SorvaneTest::PyFtpdServer ftp(server.string(), "wdn", "5243171", "127.0.0.152");
    useFtpPort(ftp.port());
    MachinePtr unit = connectedUnit("127.0.0.152");
    ASSERT_EQ(unit->srpid, 5243171);

    std::vector<Published> seen;
    auto record = [&] { seen.push_back({unit->isBackuping.get(), unit->backupProgress.get(), unit->backupMessage.get()}); };
    auto subscription = unit->backupMessage.onChange([&](const std::string&) { record(); });
    proxy_->backup(unit);
    ASSERT_TRUE(drainUntil([&] { return !seen.empty() && !seen.back().isBackuping; }))
        << seen.size() << " changes, message \"" << unit->backupMessage.get() << "\"";

    // The message is written last of the three, so each record holds one whole report.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(seen.front().isBackuping);
    EXPECT_EQ(seen.front().progress, 0.0f);
    EXPECT_EQ(seen.front().message, "Establishing connexion...");
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].isBackuping);
        EXPECT_EQ(seen[i].message,
                  "Backup in progress... (" + std::to_string(static_cast<int>(seen[i].progress * 100.0f)) + " %)");
    }
    EXPECT_FALSE(seen.back().isBackuping);
    EXPECT_EQ(seen.back().progress, 1.0f);
    EXPECT_EQ(seen.back().message, "Backup done.");

    const auto backups = testRoot() / "home" / "Downloads" / "5243171";
    ASSERT_TRUE(std::filesystem::is_directory(backups));
    const auto folder = std::filesystem::directory_iterator(backups)->path();
    std::ifstream copy(folder / "preset" / "Config_1.ogf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "config");
}
