#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace Sorvane::Communication::Network {

// The user's folders a file name may be taken relative to.
enum class FolderKind : unsigned {
    None = 0,      // no folder: the name is used as it is (relative to the current folder, or absolute)
    Home = 1,      // $HOME/
    Library = 2,   // $XDG_DATA_HOME/ or ~/.local/share/
    Documents = 3, // XDG_DOCUMENTS_DIR of user-dirs.dirs, or ~/Documents/
    Downloads = 4, // XDG_DOWNLOAD_DIR of user-dirs.dirs, or ~/Downloads/
    Caches = 5,    // $XDG_CACHE_HOME/ or ~/.cache/
};

// The user's folders and the file operations on names relative to them. Every folder path but None's ends with
// "/". Guarded failures are logged at level 1 as "[io/filesystem] <text>" and give a neutral result (false, 0).
//
// A name taken relative to a folder (any kind but None) never leaves it: an empty name, a ".." step, or an
// absolute name outside the folder is refused and logged. A caller that holds a whole path of its own passes it
// with FolderKind::None. Names that come from outside (a unit, the update service) should first pass
// isPlainFileName.
//
// Threads: the folder table is written once, by the constructor; every operation may be called from any thread
// and holds no lock (operations on one file from two threads race as the file system lets them).
class FileSystem {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& variable)>;

    // The process-wide object, built from the process environment on first use; lives until exit. On creation it
    // makes sure the cache folder and its "Sorvane" folder exist.
    static FileSystem& instance();

    // Builds the folder table from the process environment (HOME falls back to the password database).
    FileSystem();
    // Builds the folder table from the given variables (tests use a temporary tree).
    explicit FileSystem(const Environment& environment);

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The folder's path; empty for None, and for a folder that could not be found (no home folder).
    const std::string& folderPath(FolderKind kind) const;

    // The name joined to the folder; an absolute name inside the folder stands for itself. Throws
    // Poco::PathSyntaxException for a name that would leave the folder. An empty folder takes any non-empty name.
    static std::string joinPath(const std::string& folder, const std::string& name);

    // True for a single file name: not empty, not "." or "..", and without "/", "\\", NUL or any other control
    // character (a line end in a name would also end a command or a log line).
    static bool isPlainFileName(const std::string& name);

    bool exists(const std::string& name, FolderKind kind) const;
    bool isFile(const std::string& name, FolderKind kind) const;
    bool isDirectory(const std::string& name, FolderKind kind) const;
    // True when the folder was created (one level, mode 0777 less the umask); false when it already was one.
    bool createDirectory(const std::string& name, FolderKind kind) const;

    // Bytes of a file, or of every file below a folder. Symbolic links inside a folder are not followed, so a
    // link loop counts nothing. 0 for a missing path; a folder that cannot be read counts what was read of it.
    std::uint64_t size(const std::string& name, FolderKind kind) const;

    // Copies the file into the stream in blocks of 4096 bytes; the count of bytes copied.
    std::int64_t readFile(std::ostream& output, const std::string& name, FolderKind kind) const;
    // Writes the stream to a temporary file beside the target and renames it over the target, so the target is
    // either the old file or the whole new one. The count of bytes written; 0 when nothing was written.
    std::int64_t writeFile(std::istream& input, const std::string& name, FolderKind kind) const;

    // Removes a regular file; folders are never removed.
    void removeFile(const std::string& name, FolderKind kind) const;
    // Removes the regular files directly inside the folder; subfolders and their contents stay.
    void removeFiles(const std::string& name, FolderKind kind) const;

    // Modification time of a regular file in seconds since 1970-01-01 00:00 UTC; 0 for anything else.
    std::int64_t lastModified(const std::string& name, FolderKind kind) const;

private:
    static constexpr unsigned kKinds = 6;

    // The joined path, or nothing (logged) when the name is refused or the folder is unknown.
    std::optional<std::string> resolve(const std::string& name, FolderKind kind) const;
    std::uint64_t sizeOf(const std::string& path, bool followLink) const;

    std::string _folders[kKinds];
};

} // namespace Sorvane::Communication::Network
