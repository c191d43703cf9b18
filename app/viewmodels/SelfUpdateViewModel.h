#pragma once

#include "selfupdate/Updater.h"

#include <string>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// What the message after a check for a newer version of the application says: up to date, a newer version
// with its release notes and a way to its release page, or why the check failed. Main thread only.
class SelfUpdateViewModel {
public:
    SelfUpdateViewModel(const Platform::Updater::Outcome& outcome, const Platform::Strings& strings);

    std::string title;
    std::string message;
    std::string notes;        // the newer release's notes; empty otherwise
    std::string releasePage;  // an https address, or empty
    std::string actionLabel;  // opens the release page when there is one, else closes
    std::string cancelLabel;
    bool showsCancelButton = false;
};

} // namespace Sorvane::App
