#include "update/StatusSettingsSource.h"

#include "svecommon/svecommon_StatusSettings.h"

#include "FileTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Sorvane::Communication::Update::StatusSettingsSource;
using Item = svecommon::StatusSettings::Item;

std::string text(const svcrypto::MixedBuffer<64>& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

class StatusSettingsSourceTest : public ::testing::Test {
protected:
    StatusSettingsSourceTest()
    {
        fs::create_directories(root / "sorvane");
        std::ofstream(root / "sorvane" / "settings.json")
            << "{\"" << svecommon::StatusSettings::key(Item::RecordLabel) << "\":\"deployLab\",\""
            << svecommon::StatusSettings::key(Item::SaveSecret) << "\":48,\"other\":\"x\"}";
    }
    ~StatusSettingsSourceTest() override
    {
        svecommon::StatusSettings::setSource(nullptr);
        ::unsetenv("XDG_CONFIG_HOME");
    }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-status-settings"};
    const fs::path root = temporary.path();
};

} // namespace

TEST_F(StatusSettingsSourceTest, TextSettingsReplaceTheBuiltInValuesOthersLeaveThem)
{
    const StatusSettingsSource source(root / "sorvane" / "settings.json");
    svcrypto::MixedBuffer<64> value;
    ASSERT_TRUE(source.read(svecommon::StatusSettings::key(Item::RecordLabel), value));
    EXPECT_EQ(text(value), "deployLab");
    EXPECT_FALSE(source.read(svecommon::StatusSettings::key(Item::SaveSecret), value)) << "a number is no text";
    EXPECT_FALSE(source.read(svecommon::StatusSettings::key(Item::SaveLabel), value));
    EXPECT_FALSE(source.read("other", value)) << "only the status values are taken";
}

TEST_F(StatusSettingsSourceTest, InstalledFromTheDefaultFileForLaterReads)
{
    svcrypto::MixedBuffer<64> builtIn, builtInSecret, value;
    svecommon::StatusSettings::read(Item::RecordLabel, builtIn);
    svecommon::StatusSettings::read(Item::SaveSecret, builtInSecret);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    StatusSettingsSource::install();
    svecommon::StatusSettings::read(Item::RecordLabel, value);
    EXPECT_EQ(text(value), "deployLab");
    svecommon::StatusSettings::read(Item::SaveSecret, value);
    EXPECT_EQ(text(value), text(builtInSecret));
    svecommon::StatusSettings::setSource(nullptr);
    svecommon::StatusSettings::read(Item::RecordLabel, value);
    EXPECT_EQ(text(value), text(builtIn));
}
