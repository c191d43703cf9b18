/*
 * Loads the C maths library by name and calls a function through the resolved pointer, then checks
 * that a missing library or function leaves the pointer null and is named in the error text.
 */
#include "foundation/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using Sorvane::Platform::SharedLibrary;

TEST(SharedLibraryTest, ALibraryFoundByItsNameGivesItsFunctions)
{
    SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isOpen()) << library.error();
    // The pointer's type alone fixes the signature: a C symbol carries no types, so it must match
    // the real function.
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(library.resolve("cos", cosine)) << library.error();
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsSaidByName)
{
    SharedLibrary missing("libsorvane-none.so.1");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_NE(missing.error().find("libsorvane-none.so.1"), std::string::npos) << missing.error();
    void (*function)() = nullptr;
    EXPECT_FALSE(missing.resolve("cos", function));
    EXPECT_EQ(function, nullptr);

    SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isOpen()) << library.error();
    EXPECT_FALSE(library.resolve("sorvane_no_such_function", function));
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(library.error(), "libm.so.6 has no function sorvane_no_such_function");
}
