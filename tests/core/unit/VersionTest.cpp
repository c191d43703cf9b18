#include "unit/Version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Sorvane::Communication::Network::Version;

namespace {

Version parsed(const std::string& text)
{
    Version version;
    EXPECT_TRUE(version.parse(text)) << text;
    return version;
}

} // namespace

TEST(VersionTest, ParsesAndPrintsBack)
{
    struct Row { const char* text; unsigned major, minor, patch; bool rc; unsigned rcNumber; bool plus; const char* printed; };
    const Row rows[] = {
        {"3.2.1", 3, 2, 1, false, 0, false, "3.2.1"},
        {"3.2.1rc4+", 3, 2, 1, true, 4, true, "3.2.1rc4+"},
        {"3.2.1.7", 3, 2, 1, false, 0, false, "3.2.1"},
        {"10.0.25rc12", 10, 0, 25, true, 12, false, "10.0.25rc12"},
        {"0.0.0+", 0, 0, 0, false, 0, true, "0.0.0+"},
    };
    for (const Row& row : rows) {
        const Version v = parsed(row.text);
        EXPECT_EQ(v.major, row.major) << row.text;
        EXPECT_EQ(v.minor, row.minor) << row.text;
        EXPECT_EQ(v.patch, row.patch) << row.text;
        EXPECT_EQ(v.releaseCandidate, row.rc) << row.text;
        EXPECT_EQ(v.releaseCandidateNumber, row.rcNumber) << row.text;
        EXPECT_EQ(v.plus, row.plus) << row.text;
        EXPECT_EQ(v.toString(), row.printed);
    }
}

TEST(VersionTest, RejectsMalformedTextAndKeepsTheRecord)
{
    const std::string huge = "3.2.1" + std::string(200000, '1');
    for (const std::string text : {"", "3.2", "3", "a.b.c", "3.2.1-beta", " 3.2.1", "3.2.1rc", "99999999999.0.0", huge.c_str()}) {
        Version v = parsed("1.2.3");
        EXPECT_FALSE(v.parse(text)) << text.substr(0, 40);
        EXPECT_EQ(v.toString(), "1.2.3") << text.substr(0, 40);
    }
}

TEST(VersionTest, OrdersReleasesBeforeTheirCandidatesAndPlusLast)
{
    const std::vector<std::string> ascending = {"3.2.1", "3.2.1rc1", "3.2.1rc2", "3.2.1rc2+", "3.2.2", "3.10.0", "4.0.0"};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const Version a = parsed(ascending[i]);
            const Version b = parsed(ascending[j]);
            EXPECT_EQ(a.isOlder(b), i < j) << ascending[i] << " vs " << ascending[j];
            EXPECT_EQ(a.equals(b), i == j) << ascending[i] << " vs " << ascending[j];
        }
    }
}
