#pragma once

#include <string>

namespace Sorvane::Platform {

// A new random (version 4) UUID in its text form, upper case. Thread-safe.
std::string makeUuidString();

} // namespace Sorvane::Platform
