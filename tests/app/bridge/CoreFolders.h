#pragma once

#include <cstdlib>
#include <filesystem>

namespace Sorvane::App::Testing {

// The core keeps one Application per process and reads its folders when it makes it: a suite on the real core
// moves them below `root`, emptied first, before anything makes the core.
inline void moveCoreFolders(const std::filesystem::path& root)
{
    std::filesystem::remove_all(root);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
}

} // namespace Sorvane::App::Testing
