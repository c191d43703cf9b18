#include "base/Logger.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A binary of its own: the mask is read once, when the logger is first used, so nothing may log before this test.
TEST(LoggerEnvironmentTest, MaskIsReadOnceFromTheEnvironment)
{
    ::setenv("SORVANE_LOG_MASK", "0x18", 1);
    EXPECT_EQ(Sorvane::logMask(), 0x18u);
    ::setenv("SORVANE_LOG_MASK", "1", 1);
    EXPECT_EQ(Sorvane::logMask(), 0x18u);
}
