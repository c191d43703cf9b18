#include "base/FileSystem.h"

#include "base/Logger.h"

#include <Poco/DirectoryIterator.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/SingletonHolder.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sorvane::Communication::Network {

namespace {

constexpr std::size_t kBlockSize = 4096;

void logFailure(const std::string& text)
{
    logLine(LogError, "[io/filesystem] %s", text.c_str());
}

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isAbsolute(const std::optional<std::string>& value)
{
    return value && !value->empty() && value->front() == '/';
}

std::optional<std::string> processEnvironment(const std::string& variable)
{
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
        return std::string(value);
    if (variable == "HOME") {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && *found->pw_dir != '\0')
            return std::string(found->pw_dir);
    }
    return std::nullopt;
}

// One XDG_<NAME>_DIR entry of user-dirs.dirs: a quoted value, "$HOME/..." or an absolute path.
std::optional<std::string> userDirectory(const std::string& configFolder, const std::string& home,
                                         const std::string& key)
{
    if (configFolder.empty())
        return std::nullopt;
    std::ifstream file(configFolder + "user-dirs.dirs");
    std::string line;
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const auto equals = line.find('=', start);
        if (equals == std::string::npos || line.compare(start, equals - start, key) != 0)
            continue;
        const auto open = line.find('"', equals);
        if (open == std::string::npos)
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t at = open + 1; at < line.size(); ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) {
                value += line[++at];
            } else if (line[at] == '"') {
                closed = true;
                break;
            } else {
                value += line[at];
            }
        }
        if (!closed)
            continue;
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            return withSlash(home + value.substr(5));
        }
        if (!value.empty() && value.front() == '/')
            return withSlash(value);
    }
    return std::nullopt;
}

// Splits a path into its steps, dropping empty and "." steps.
std::vector<std::string> stepsOf(const std::string& path)
{
    std::vector<std::string> steps;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string step = path.substr(at, end - at);
        if (!step.empty() && step != ".")
            steps.push_back(std::move(step));
        at = end + 1;
    }
    return steps;
}

std::string joined(const std::vector<std::string>& steps, bool absolute, bool folder)
{
    std::string path = absolute ? "/" : "";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            path += '/';
        path += steps[i];
    }
    if (folder && !steps.empty())
        path += '/';
    return path;
}

} // namespace

FileSystem& FileSystem::instance()
{
    static Poco::SingletonHolder<FileSystem> holder;
    return *holder.get();
}

FileSystem::FileSystem() : FileSystem(Environment(processEnvironment)) {}

FileSystem::FileSystem(const Environment& environment)
{
    std::string home;
    if (const auto value = environment("HOME"); isAbsolute(value))
        home = withSlash(*value);
    else
        logFailure("No home folder: HOME is not set to an absolute path");

    auto baseFolder = [&](const char* variable, const char* underHome) -> std::string {
        if (const auto value = environment(variable); isAbsolute(value))
            return withSlash(*value);
        return home.empty() ? std::string() : home + underHome;
    };
    const std::string config = baseFolder("XDG_CONFIG_HOME", ".config/");
    const std::string homeText = home.empty() ? home : home.substr(0, home.size() - 1);
    auto userFolder = [&](const char* key, const char* underHome) -> std::string {
        if (auto folder = userDirectory(config, homeText, key))
            return *folder;
        return home.empty() ? std::string() : home + underHome;
    };

    _folders[static_cast<unsigned>(FolderKind::Home)] = home;
    _folders[static_cast<unsigned>(FolderKind::Library)] = baseFolder("XDG_DATA_HOME", ".local/share/");
    _folders[static_cast<unsigned>(FolderKind::Documents)] = userFolder("XDG_DOCUMENTS_DIR", "Documents/");
    _folders[static_cast<unsigned>(FolderKind::Downloads)] = userFolder("XDG_DOWNLOAD_DIR", "Downloads/");
    _folders[static_cast<unsigned>(FolderKind::Caches)] = baseFolder("XDG_CACHE_HOME", ".cache/");

    const std::string& caches = folderPath(FolderKind::Caches);
    if (caches.empty())
        return;
    // A fresh account may not have its cache folder yet; the program's own folder goes one level below it.
    try {
        Poco::File(caches).createDirectories();
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    }
    if (!isDirectory("Sorvane", FolderKind::Caches))
        createDirectory("Sorvane", FolderKind::Caches);
}

const std::string& FileSystem::folderPath(FolderKind kind) const
{
    static const std::string none;
    const auto index = static_cast<unsigned>(kind);
    return index < kKinds ? _folders[index] : none;
}

std::string FileSystem::joinPath(const std::string& folder, const std::string& name)
{
    if (name.empty())
        throw Poco::PathSyntaxException("Empty file name");
    if (name.find('\0') != std::string::npos)
        throw Poco::PathSyntaxException("File name holds a NUL character");
    if (folder.empty())
        return name;

    const std::vector<std::string> steps = stepsOf(name);
    for (const std::string& step : steps) {
        if (step == "..")
            throw Poco::PathSyntaxException("File name leaves its folder", name);
    }
    const bool isFolder = name.back() == '/' || name == "." || (name.size() >= 2 && name.ends_with("/."));
    if (name.front() != '/') {
        std::string path = folder.back() == '/' ? folder : folder + '/';
        return steps.empty() ? path : path + joined(steps, false, isFolder);
    }
    // An absolute name stands for itself only when it lies inside the folder.
    if (folder.front() != '/')
        throw Poco::PathSyntaxException("File name leaves its folder", name);
    const std::vector<std::string> base = stepsOf(folder);
    if (steps.size() < base.size() || !std::equal(base.begin(), base.end(), steps.begin()))
        throw Poco::PathSyntaxException("File name leaves its folder", name);
    return joined(steps, true, isFolder || steps.size() == base.size());
}

bool FileSystem::isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

std::optional<std::string> FileSystem::resolve(const std::string& name, FolderKind kind) const
{
    const auto index = static_cast<unsigned>(kind);
    if (index >= kKinds) {
        logFailure("Unknown folder kind " + std::to_string(index));
        return std::nullopt;
    }
    if (kind != FolderKind::None && _folders[index].empty()) {
        logFailure("No folder of kind " + std::to_string(index) + " for " + name);
        return std::nullopt;
    }
    try {
        return joinPath(_folders[index], name);
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
        return std::nullopt;
    }
}

bool FileSystem::exists(const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    if (!path)
        return false;
    try {
        return Poco::File(*path).exists();
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    } catch (const std::exception& e) {
        logFailure(e.what());
    }
    return false;
}

bool FileSystem::isFile(const std::string& name, FolderKind kind) const
{
    if (!exists(name, kind))
        return false;
    return Poco::File(*resolve(name, kind)).isFile();
}

bool FileSystem::isDirectory(const std::string& name, FolderKind kind) const
{
    if (!exists(name, kind))
        return false;
    return Poco::File(*resolve(name, kind)).isDirectory();
}

bool FileSystem::createDirectory(const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    if (!path)
        return false;
    try {
        return Poco::File(*path).createDirectory();
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    }
    return false;
}

std::uint64_t FileSystem::size(const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    return path ? sizeOf(*path, true) : 0;
}

std::uint64_t FileSystem::sizeOf(const std::string& path, bool followLink) const
{
    struct stat status{};
    if ((followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return static_cast<std::uint64_t>(status.st_size);
    if (!S_ISDIR(status.st_mode))
        return 0;

    // Opening or reading a folder may fail too: it then counts what was read of it.
    std::uint64_t total = 0;
    try {
        for (Poco::DirectoryIterator entry(path), end; entry != end; ++entry)
            total += sizeOf(entry->path(), false);
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    }
    return total;
}

std::int64_t FileSystem::readFile(std::ostream& output, const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    if (!path)
        return 0;
    std::int64_t total = 0;
    try {
        Poco::FileInputStream input(*path, std::ios::in);
        char buffer[kBlockSize];
        input.read(buffer, sizeof buffer);
        for (std::streamsize count = input.gcount(); count > 0; count = input.gcount()) {
            total += count;
            output.write(buffer, count);
            if (input.fail() || input.bad())
                break;
            input.read(buffer, sizeof buffer);
        }
        input.close();
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    }
    return total;
}

std::int64_t FileSystem::writeFile(std::istream& input, const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    if (!path) {
        logLine(LogInformation, "[io/filesystem] Write to file %s %lld bytes", name.c_str(), 0LL);
        return 0;
    }

    static std::atomic<unsigned> sequence{0};
    const std::string temporary =
        *path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(sequence.fetch_add(1));
    std::int64_t total = 0;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    try {
        if (fd < 0)
            throw Poco::FileException(std::string("Cannot write file: ") + std::strerror(errno), *path);
        char buffer[kBlockSize];
        input.read(buffer, sizeof buffer);
        for (std::streamsize count = input.gcount(); count > 0; count = input.gcount()) {
            for (std::streamsize done = 0; done < count;) {
                const ssize_t written = ::write(fd, buffer + done, static_cast<std::size_t>(count - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    throw Poco::WriteFileException(std::strerror(errno), *path);
                done += written;
            }
            total += count;
            if (input.fail() || input.bad())
                break;
            input.read(buffer, sizeof buffer);
        }
        if (input.bad())
            throw Poco::ReadFileException("Input stream failed", *path);
        // Without the sync, a crash after the rename could leave an empty file in place of the old one.
        if (::fsync(fd) != 0)
            throw Poco::WriteFileException(std::strerror(errno), *path);
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0)
            throw Poco::WriteFileException(std::strerror(errno), *path);
        if (::rename(temporary.c_str(), path->c_str()) != 0)
            throw Poco::FileException(std::string("Cannot replace file: ") + std::strerror(errno), *path);
    } catch (const std::exception& e) {
        if (const auto* poco = dynamic_cast<const Poco::Exception*>(&e))
            logFailure(poco->displayText());
        else
            logFailure(e.what());
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        total = 0;
    }
    logLine(LogInformation, "[io/filesystem] Write to file %s %lld bytes", path->c_str(),
            static_cast<long long>(total));
    return total;
}

void FileSystem::removeFile(const std::string& name, FolderKind kind) const
{
    if (isFile(name, kind))
        Poco::File(*resolve(name, kind)).remove(false);
}

void FileSystem::removeFiles(const std::string& name, FolderKind kind) const
{
    const auto path = resolve(name, kind);
    if (!path)
        return;
    try {
        for (Poco::DirectoryIterator entry(*path), end; entry != end; ++entry)
            removeFile(entry->path(), FolderKind::None);
    } catch (const Poco::Exception& e) {
        logFailure(e.displayText());
    }
}

std::int64_t FileSystem::lastModified(const std::string& name, FolderKind kind) const
{
    if (!isFile(name, kind))
        return 0;
    // Timestamp counts UTC microseconds since 1970; no zone offset belongs in it.
    return static_cast<std::int64_t>(Poco::File(*resolve(name, kind)).getLastModified().epochTime());
}

} // namespace Sorvane::Communication::Network
