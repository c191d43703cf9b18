#pragma once

// A temporary tree for one backup test: the server's files and the user's home.

#include "FileTree.h"

#include <filesystem>

namespace SorvaneTest {

class BackupFolders {
public:
    BackupFolders()
    {
        std::filesystem::create_directories(server());
        std::filesystem::create_directories(downloads());
    }

    std::filesystem::path root() const { return _root.path(); }
    std::filesystem::path server() const { return root() / "server"; }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path downloads() const { return home() / "Downloads"; }

private:
    TemporaryFolder _root{"sorvane-backup"};
};

} // namespace SorvaneTest
