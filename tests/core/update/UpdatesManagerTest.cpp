#include "update/UpdatesManager.h"

#include "base/NotificationPosting.h"
#include "update/CacheSizeChangeNotification.h"

#include "LogCapture.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Sorvane::Communication::Update::UpdatesManager;
using Sorvane::Notification::CacheSizeChangeNotification;

namespace {

namespace fs = std::filesystem;

class UpdatesManagerTest : public ::testing::Test {
protected:
    UpdatesManagerTest()
        : folder(fs::temp_directory_path() / ("sorvane-updates-" + std::to_string(::getpid()))),
          observer(*this, &UpdatesManagerTest::onCacheSize)
    {
        fs::remove_all(folder);
        Sorvane::Notification::addNotificationObserver(observer);
    }
    ~UpdatesManagerTest() override
    {
        Sorvane::Notification::removeNotificationObserver(observer);
        fs::remove_all(folder);
    }

    void write(const fs::path& path, std::size_t bytes, const std::string& text = {})
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text << std::string(bytes, 'x');
    }

    void onCacheSize(const Poco::AutoPtr<CacheSizeChangeNotification>& n) { sizes.push_back(n->bytes()); }

    fs::path folder;
    Poco::NObserver<UpdatesManagerTest, CacheSizeChangeNotification> observer;
    std::vector<std::uint64_t> sizes;
};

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
    };
    for (const Case& c : cases) {
        SorvaneTest::LogCapture logs;
        EXPECT_EQ(updates.compareVersions(c.first, c.second), c.expected) << c.first << " against " << c.second;
        EXPECT_TRUE(logs.logged(c.line)) << c.line;
    }
}

TEST_F(UpdatesManagerTest, CacheSizeCountsSubfoldersAndClearingKeepsThem)
{
    UpdatesManager updates(folder.string());
    write(folder / "a.bin", 10);
    write(folder / "images" / "b.bin", 5);

    updates.cacheSize();
    updates.clearCache();

    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{15, 5}));
    EXPECT_FALSE(fs::exists(folder / "a.bin"));
    EXPECT_TRUE(fs::exists(folder / "images" / "b.bin"));
}

TEST_F(UpdatesManagerTest, DownloadedImageIsLookedUpByItsLastNameOnly)
{
    UpdatesManager updates(folder.string());
    EXPECT_FALSE(updates.isSoftwareDownloaded(7)) << "no cached check";

    write(folder / "check_updates_7.json", 0, R"({"targetSystemImageURL":"https://u.example/img/sys-4.3.1.img?x=1"})");
    EXPECT_FALSE(updates.isSoftwareDownloaded(7)) << "image not there yet";
    write(folder / "sys-4.3.1.img", 3);
    EXPECT_TRUE(updates.isSoftwareDownloaded(7));

    // A reply naming a path outside the cache folder finds nothing there.
    write(folder.parent_path() / "outside.img", 1);
    for (const char* url : {"../outside.img", "https://u.example/..", "https://u.example/"}) {
        write(folder / "check_updates_8.json", 0, std::string(R"({"targetSystemImageURL":")") + url + "\"}");
        EXPECT_FALSE(updates.isSoftwareDownloaded(8)) << url;
    }
    fs::remove(folder.parent_path() / "outside.img");

    write(folder / "check_updates_9.json", 0, "not json");
    EXPECT_FALSE(updates.isSoftwareDownloaded(9));
}

} // namespace
