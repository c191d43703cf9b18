#pragma once

// A temporary tree for one backup test: the server's files and the user's home.

#include "FileTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace SorvaneTest {

class BackupFolders {
public:
    BackupFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-backup-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        _root = pattern;
        std::filesystem::create_directories(server());
        std::filesystem::create_directories(downloads());
    }
    ~BackupFolders() { std::filesystem::remove_all(_root); }
    BackupFolders(const BackupFolders&) = delete;
    BackupFolders& operator=(const BackupFolders&) = delete;

    std::filesystem::path root() const { return _root; }
    std::filesystem::path server() const { return _root / "server"; }
    std::filesystem::path home() const { return _root / "home"; }
    std::filesystem::path downloads() const { return home() / "Downloads"; }

private:
    std::filesystem::path _root;
};

} // namespace SorvaneTest
