#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileTree.h"
#include "vectors/NistRspFile.h"
#include "vectors/WycheproofFile.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of vector files of this test's own, removed afterwards: tests of other runs may go at once.
class VectorFolder : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& body)
    {
        std::ofstream(m_folder.path() / name, std::ios::binary) << body;
    }
    std::string dir() const { return m_folder.path().string(); }

    SorvaneTest::TemporaryFolder m_folder{"vector-files"};
};

// Only an absent folder may skip; every other way a file cannot be used is a failure that names the file and why.
TEST_F(VectorFolder, OnlyAnAbsentFolderSkips)
{
    write("truncated.json", R"({"testGroups": [{"tests": [{"tcId": 1)");
    write("empty.json", "");
    write("other.json", R"({"algorithm": "AES"})");
    write("group.json", R"({"testGroups": [{"type": "x"}]})");
    write("good.json", R"({"testGroups": [{"tests": [{"tcId": 1}, {"tcId": 2}]}]})");
    fs::create_directory(m_folder.path() / "folder.json");

    struct Case {
        const char* name;
        const char* failure; // empty when the file loads
    };
    const Case cases[] = {
        {"missing.json", "is missing"},
        {"folder.json", "is not a regular file"},
        {"truncated.json", "is not valid JSON"},
        {"empty.json", "is not valid JSON"},
        {"other.json", "has no array of testGroups"},
        {"group.json", "test group without an array of tests"},
        {"good.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestVectors::WycheproofFile file(c.name, dir());
        EXPECT_FALSE(file.absent());
        EXPECT_EQ(file.loaded(), std::string(c.failure).empty());
        if (*c.failure) {
            EXPECT_NE(file.failure().find(c.failure), std::string::npos) << file.failure();
            EXPECT_NE(file.failure().find(c.name), std::string::npos) << file.failure();
        }
    }

    int seen = 0;
    TestVectors::WycheproofFile("good.json", dir()).forEachCase([&](const auto&, const auto&) { ++seen; });
    EXPECT_EQ(seen, 2);

    TestVectors::WycheproofFile gone("good.json", dir() + "/nowhere");
    EXPECT_TRUE(gone.absent());
    EXPECT_FALSE(gone.loaded());
    EXPECT_NE(gone.skipMessage().find("nowhere"), std::string::npos);
}

TEST_F(VectorFolder, NistFileOnlySkipsForAnAbsentFolder)
{
    write("empty.rsp", "# comment only\n\n");
    fs::create_directory(m_folder.path() / "folder.rsp");
    write("good.rsp", "[Taglen = 128]\n\nKey = 00\nPT = 01\n\nKey = 02\nFAIL\n");

    TestVectors::NistRspFile missing("missing.rsp", dir());
    EXPECT_FALSE(missing.absent());
    EXPECT_FALSE(missing.loaded());
    EXPECT_NE(missing.failure().find("is missing"), std::string::npos) << missing.failure();

    TestVectors::NistRspFile folder("folder.rsp", dir());
    EXPECT_FALSE(folder.loaded());
    EXPECT_NE(folder.failure().find("is not a regular file"), std::string::npos) << folder.failure();

    TestVectors::NistRspFile empty("empty.rsp", dir());
    EXPECT_FALSE(empty.loaded());
    EXPECT_NE(empty.failure().find("holds no records"), std::string::npos) << empty.failure();

    TestVectors::NistRspFile good("good.rsp", dir());
    ASSERT_TRUE(good.loaded()) << good.failure();
    ASSERT_EQ(good.records().size(), 2u);
    EXPECT_EQ(good.records()[0].param("Taglen"), "128");
    EXPECT_TRUE(good.records()[1].fail);

    EXPECT_TRUE(TestVectors::NistRspFile("good.rsp", dir() + "/nowhere").absent());
}

} // namespace
