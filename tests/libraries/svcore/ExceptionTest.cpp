/*
 * Checks that exception messages are formatted as text, ` @ `, path and line, are cut at 4095
 * characters, and carry the throwing site when raised through the macro.
 */
#include "svcore/svcore_Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatMessage, JoinsExpansionPathAndLine)
{
    EXPECT_EQ(svcore::formatMessage("a.cpp", 7, "x"), "x @ a.cpp:7");
    EXPECT_EQ(svcore::formatMessage("src/k.cpp", 120, "Cannot %s: %d", "open", -3), "Cannot open: -3 @ src/k.cpp:120");
}

TEST(FormatMessage, CutsAt4095Characters)
{
    const std::string big(5000, 'q');
    const std::string m = svcore::formatMessage("a.cpp", 7, "%s", big.c_str());
    EXPECT_EQ(m.size(), 4095u);
    EXPECT_EQ(m, std::string(4095, 'q'));

    // A long path leaves less room for the line.
    const std::string shortText(4000, 'e');
    const std::string path(200, 'p');
    const std::string cut = svcore::formatMessage(path.c_str(), 12345, "%s", shortText.c_str());
    EXPECT_EQ(cut.size(), 4095u);
    // 4000 characters of text plus the 3 of the separator leave 4095 - 4003 = 92 for the path, so
    // the cut falls inside it and the line number is lost.
    EXPECT_EQ(cut.substr(0, 4003), shortText + " @ ");
    EXPECT_EQ(cut.back(), 'p');
}

TEST(Exception, WhatIsTheMessageAndThrowMacroAddsTheSite)
{
    try {
        // The line check below finds this statement as `__LINE__ - 6`, so adding or removing a
        // line between the two breaks the test.
        SVCORE_THROW(svcore::Exception, "Invalid key");
        FAIL() << "no throw";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        const std::string expect = std::string("Invalid key @ ") + __FILE__ + ":";
        EXPECT_EQ(what.substr(0, expect.size()), expect) << what;
        EXPECT_EQ(what.substr(expect.size()), std::to_string(__LINE__ - 6));
    }
}

} // namespace
