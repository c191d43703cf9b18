#pragma once

// A temporary tree for one backup test: the server's files and the user's home, and snapshots of either, so a
// test can see everything a backup wrote and where.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace SorvaneTest {

// Every entry below a folder, by relative path: "folder", "link to <target>" or the file's bytes.
using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot snapshot(const std::filesystem::path& root)
{
    TreeSnapshot tree;
    if (!std::filesystem::exists(root))
        return tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Lexically: relative() would follow a link to the folder it names.
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink()) {
            tree[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[name] = "folder";
        } else {
            std::ifstream file(entry.path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return tree;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Lines of a Unix-style listing as a unit's server writes them.
inline std::string fileLine(const std::string& name, std::size_t size)
{
    return "-rw-r--r--   1 ftp      ftp      " + std::to_string(size) + " Mar  5 07:08 " + name + "\r\n";
}

inline std::string folderLine(const std::string& name)
{
    return "drwxr-xr-x   2 ftp      ftp      4096 Mar  5 07:08 " + name + "\r\n";
}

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

// What a backup added to the home tree: every new or changed entry must lie inside folder.
inline void expectOnlyInside(const TreeSnapshot& before, const TreeSnapshot& after, const std::filesystem::path& home,
                             const std::string& folder)
{
    std::string inside = std::filesystem::path(folder).lexically_relative(home).string();
    if (!inside.empty() && inside.back() == '/')
        inside.pop_back();
    for (const auto& [name, content] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == content)
            continue;
        const bool isInside = name == inside || name.rfind(inside + "/", 0) == 0;
        // The folders that lead to the backup folder are made for it too.
        const bool isParent = content == "folder" && inside.rfind(name + "/", 0) == 0;
        EXPECT_TRUE(isInside || isParent) << "written outside the backup folder: " << name;
    }
    for (const auto& [name, content] : before)
        EXPECT_TRUE(after.count(name)) << "removed: " << name;
}

} // namespace SorvaneTest
