// Linked into the user-interface tests of the application: its fonts, stylesheet and symbols, as the
// application has them, before the first widget.

#include "resources/AppResources.h"

#include <gtest/gtest.h>

namespace {

class AppUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Sorvane::App::AppResources::installFonts();
        Sorvane::App::AppResources::installStyle();
        Sorvane::App::AppResources::installSymbols();
    }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUiEnvironment);

} // namespace
