#pragma once

// Whole folder trees as the tests see them: what a test wrote, and what a component wrote where.

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace SorvaneTest {

// A new folder under the temporary folder, named after the prefix, removed with all it holds when the object goes.
// Readable by everyone, as a server that drops its rights (nginx's workers) reads what a test puts there.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp " + pattern);
        _path = pattern;
        using std::filesystem::perms;
        std::filesystem::permissions(_path, perms::owner_all | perms::group_read | perms::group_exec |
                                                perms::others_read | perms::others_exec);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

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

// The bytes' MD5 in lower-case hex, as the update service announces an image's.
inline std::string md5Of(const std::string& bytes)
{
    Poco::MD5Engine engine;
    engine.update(bytes);
    return Poco::DigestEngine::digestToHex(engine.digest());
}

// The entries added, changed or removed between two snapshots of one tree that lie outside the folder inside
// (relative to the tree); the folders leading to it count as inside, since they are made for it.
inline std::vector<std::string> changedOutside(const TreeSnapshot& before, const TreeSnapshot& after,
                                               std::string inside)
{
    while (!inside.empty() && inside.back() == '/')
        inside.pop_back();
    std::vector<std::string> outside;
    for (const auto& [name, content] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == content)
            continue;
        const bool isInside = name == inside || name.rfind(inside + "/", 0) == 0;
        const bool leadsThere = content == "folder" && inside.rfind(name + "/", 0) == 0;
        if (!isInside && !leadsThere)
            outside.push_back(name);
    }
    for (const auto& entry : before)
        if (!after.count(entry.first))
            outside.push_back(entry.first + " (removed)");
    return outside;
}

} // namespace SorvaneTest
