/*
 * Checks which addresses count as web addresses, and that the application's fontconfig rules lead
 * each requested Sora weight to its own font file. The font case installs the rules first and then
 * asks fontconfig itself for the best match, so it sees the result the rules have on real lookups.
 */
#include "windowing/FontSetup.h"
#include "windowing/GtkDialogs.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace Sorvane::Platform;

TEST(DialogsTest, OnlyWebAddressesAreOpened)
{
    EXPECT_TRUE(GtkDialogs::isWebAddress("https://example.org/release"));
    EXPECT_TRUE(GtkDialogs::isWebAddress("http://10.0.0.5/"));
    EXPECT_FALSE(GtkDialogs::isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(GtkDialogs::isWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(GtkDialogs::isWebAddress("sorvane://Meters"));
    EXPECT_FALSE(GtkDialogs::isWebAddress("example.org"));
}

namespace {

std::string matchedFile(const char* pattern)
{
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    // Both substitutions have to come before the match: the first applies the configuration's
    // rules, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::string file;
    // The string belongs to the matched pattern, so it is copied into file before that pattern is
    // destroyed.
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
        file = reinterpret_cast<const char*>(name);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(query);
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole string, even
    // an empty one, is returned.
    return file.substr(file.find_last_of('/') + 1);
}

} // namespace

TEST(FontSetupTest, RulesFromTheStyleNameGiveEveryWeightItsOwnFace)
{
    if (fontFilesOf("Sora").empty())
        GTEST_SKIP() << "the Sora font is not installed (package fonts-sora)";
    // The application's own rules.
    std::ifstream file(SORVANE_SOURCE_DIR "/app/resources/fonts/sora-weights.conf");
    std::stringstream rules;
    rules << file.rdbuf();
    ASSERT_FALSE(rules.str().empty());
    ASSERT_TRUE(installApplicationFonts({"Sora"}, rules.str()));
    // These are fontconfig's weights, not CSS ones: 80 is regular and 200 is bold.
    EXPECT_EQ(matchedFile("Sora:weight=0"), "Sora-Thin.otf");
    EXPECT_EQ(matchedFile("Sora:weight=50"), "Sora-Light.otf");
    EXPECT_EQ(matchedFile("Sora:weight=80"), "Sora-Regular.otf");
    EXPECT_EQ(matchedFile("Sora:weight=180"), "Sora-SemiBold.otf");
    EXPECT_EQ(matchedFile("Sora:weight=200"), "Sora-Bold.otf");
}
