/*
 * Checks the placeholder filling and the key lookup of the string table. The two meet in
 * localized(), which finds the pattern for a key and then fills in the arguments.
 */
#include "foundation/Strings.h"

#include <gtest/gtest.h>

using namespace Sorvane::Platform;

TEST(Strings, FormatFillsPlaceholdersAsData)
{
    struct Row {
        const char* pattern;
        std::vector<std::string> arguments;
        const char* expected;
    };
    // Inserted text is not scanned again, so an argument holding %@ stays as it is. A placeholder
    // without an argument becomes nothing, and an unknown or lone percent sign is kept.
    const Row rows[] = {
        {"Connected to %@ %@", {"Studio", "(Legacy Mode)"}, "Connected to Studio (Legacy Mode)"},
        {"Connected to %@ %@", {"Studio", ""}, "Connected to Studio "},
        {"Error: %@", {"%s%n%@ 100%"}, "Error: %s%n%@ 100%"},
        {"Update error (%i).", {"5"}, "Update error (5)."},
        {"missing %@ and %@", {"one"}, "missing one and "},
        {"100%% sure %", {}, "100% sure %"},
        {"%x stays", {"a"}, "%x stays"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Strings::format(row.pattern, row.arguments), row.expected) << row.pattern;
}

TEST(Strings, UnknownKeyFallsBackToTheKeyItself)
{
    Strings table(std::map<std::string, std::string, std::less<>>{{"SRMessageResetByPeer", "Reset"}});
    EXPECT_EQ(table.localized("SRMessageResetByPeer"), "Reset");
    // The key serves as the pattern here, so its placeholder is still filled.
    EXPECT_EQ(table.localized("SRMessageNotThere %@", {"x"}), "SRMessageNotThere x");
    EXPECT_EQ(Strings::english().localized("SRMessageConnectError %@", {"refused"}), "Connection error: refused");
}
