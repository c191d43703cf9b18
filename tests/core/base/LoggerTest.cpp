/*
 * Routes the logger's lines into a shared vector and compares level and text of what arrives. The
 * fixture installs the capturing sink before a test and puts the default mask back afterwards,
 * while each test picks its own mask first. The standard output and mask parsing tests work
 * without the fixture.
 */
#include "base/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>> g_lines;

void captureSink(int level, const char* text)
{
    g_lines.emplace_back(level, text);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        Sorvane::setLogSink(captureSink);
        // Installing a sink logs a banner when the mask lets level 8 through, so the list is
        // emptied again.
        g_lines.clear();
    }
    // Parsing a null text gives the default mask, 3, so no test's mask leaks into the next.
    void TearDown() override { Sorvane::setLogMaskForTesting(Sorvane::parseLogMask(nullptr)); }
};

TEST_F(LoggerTest, MaskFiltersByLevelBits)
{
    struct Row { unsigned mask; int level; bool emitted; };
    // One shared bit is enough: level 9 (8 | 1) passes mask 8. Level 0 has no bits, so even 0xFF
    // holds it back.
    const Row rows[] = {
        {3, 1, true}, {3, 2, true}, {3, 4, false}, {3, 8, false}, {0xFF, 16, true},
        {0xFF, 0, false}, {0, 1, false}, {8, 8 | 1, true},
    };
    for (const Row& row : rows) {
        g_lines.clear();
        Sorvane::setLogMaskForTesting(row.mask);
        Sorvane::logLine(row.level, "line %d", row.level);
        EXPECT_EQ(g_lines.size(), row.emitted ? 1u : 0u) << "mask " << row.mask << " level " << row.level;
    }
}

TEST_F(LoggerTest, LongTextIsCutAt1023Characters)
{
    Sorvane::setLogMaskForTesting(1);
    std::string longText(2000, 'x');
    Sorvane::logLine(1, "%s", longText.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].second, std::string(1023, 'x'));
}

TEST_F(LoggerTest, NullFormatDoesNothing)
{
    Sorvane::setLogMaskForTesting(0xFF);
    Sorvane::logLine(1, nullptr);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(LoggerTest, PeerTextIsNeverAFormat)
{
    Sorvane::setLogMaskForTesting(1);
    Sorvane::logLine(1, "[network/telnet] %s", "%s%n%x");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].second, "[network/telnet] %s%n%x");
}

TEST_F(LoggerTest, BannerGoesThroughTheMaskAtInformationLevel)
{
    Sorvane::setLogMaskForTesting(3);
    Sorvane::setLogSink(captureSink);
    EXPECT_TRUE(g_lines.empty());

    Sorvane::setLogMaskForTesting(8);
    Sorvane::setLogSink(captureSink);
    // Two rules of 47 stars enclose two text lines, each logged at level 8.
    ASSERT_EQ(g_lines.size(), 4u);
    EXPECT_EQ(g_lines[0].second, std::string(47, '*'));
    EXPECT_EQ(g_lines[1].second, "** Sorvane App 4.x Output Window");
    EXPECT_EQ(g_lines[2].second.rfind("** ", 0), 0u);
    EXPECT_EQ(g_lines[3].second, std::string(47, '*'));
    for (const auto& line : g_lines)
        EXPECT_EQ(line.first, 8);
}

TEST(LoggerStdoutTest, WithoutSinkLinesGoToStandardOutput)
{
    Sorvane::setLogSink(nullptr);
    Sorvane::setLogMaskForTesting(2);
    ::testing::internal::CaptureStdout();
    Sorvane::logLine(2, "[io/filesystem] %s", "gone");
    // Mask 2 lacks bit 1, so this line must not show up in the captured output.
    Sorvane::logLine(1, "%s", "filtered");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[io/filesystem] gone\n");
    Sorvane::setLogMaskForTesting(Sorvane::parseLogMask(nullptr));
}

TEST(LogMaskText, ParsesDecimalAndHexAndFallsBack)
{
    struct Row { const char* text; unsigned mask; };
    // A leading zero does not mean octal: "010" is 10. "0" is a valid mask that silences
    // everything, while signs, spaces, trailing letters and numbers too large give 3.
    const Row rows[] = {
        {nullptr, 3}, {"", 3}, {"31", 31}, {"0x1f", 31}, {"0X10", 16}, {"0", 0}, {"abc", 3}, {"12x", 3},
        {"99999999999", 3}, {"010", 10}, {"0x", 3}, {"-1", 3}, {" 8", 3}, {"0x-1", 3}, {"1f", 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Sorvane::parseLogMask(row.text), row.mask) << (row.text ? row.text : "(null)");
}

} // namespace
