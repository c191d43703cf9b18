#pragma once

#include "backup/FTPBackupSettings.h"
#include "backup/FTPListing.h"

#include <Poco/Task.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Poco::Net {
class FTPClientSession;
}

namespace Sorvane::Legacy {

// Copies the whole file tree of a unit's FTP server into a new folder "<base>/<srpid>/<YYYY-MM-DD HH.MM>/" (the
// UTC time the task was made; " (2)", " (3)" ... when that folder exists already). Progress: 0 at the start, 0.05
// once logged in, 0.1 once the tree is listed, then 0.1 + 0.9 x files done / files, and 1 when every file is in;
// after a cancel it stays where it was.
//
// Every name from the server must be a plain file name (FileSystem::isPlainFileName) and every local path stays under
// the new folder; links and unsafe names are skipped with a warning. Files are created, never appended to, and a
// file whose transfer failed is removed. Any failure (connection, login, listing, a file, a cancel) stops the
// backup and leaves the files already copied; succeeded() and resultMessage() then say what failed.
//
// Threads: runTask on one pool thread; cancel from any thread. The outcome is read after runTask has ended.
class FTPMachineBackup : public Poco::Task {
public:
    static constexpr int kMaxDepth = 32;
    // The listings of one backup together; a server that lists without end is stopped there.
    static constexpr std::size_t kMaxListingBytes = 16u << 20;

    FTPMachineBackup(std::int32_t srpid, std::string host, std::string baseFolder, FTPBackupSettings settings = {});

    void runTask() override;
    // A cancel that comes once the work has ended changes nothing.
    void cancel() override;

    std::int32_t srpid() const noexcept { return _srpid; }
    // True from the moment a cancel is asked for; any thread, without a lock.
    bool cancelRequested() const noexcept { return _cancelRequested; }

    // "<base>/<srpid>/<YYYY-MM-DD HH.MM>/" of the start time in UTC.
    static std::string destinationFolder(const std::string& baseFolder, std::int32_t srpid,
                                         const Poco::Timestamp& start);

    // After runTask: true when runTask came to its end (it did unless an error escaped it), whether every file
    // was copied, the text of the final report ("Backup done." or "Backup Failed ! " and what failed), and the
    // folder the files went to (empty when none was made).
    bool hasEnded() const;
    bool succeeded() const;
    std::string resultMessage() const;
    std::string folder() const;

protected:
    ~FTPMachineBackup() override;

private:
    struct FileEntry {
        std::string remotePath;
        std::string localPath;
        std::uint64_t size = 0;
    };

    void progress(float value);
    // Each returns false after setting the failure.
    bool connect();
    bool makeFolder();
    bool list(const std::string& remotePath, const std::string& localPath, int depth, std::vector<FileEntry>& files);
    bool readListing(const std::string& remotePath, std::string& reply);
    bool download(const FileEntry& file);
    void disconnect();
    void fail(const std::string& what);
    void end();

    const std::string _destination; // as planned; the folder made may carry a suffix
    const FTPListing _listing;
    std::unique_ptr<Poco::Net::FTPClientSession> _session;
    const std::string _host;
    const std::int32_t _srpid;
    const FTPBackupSettings _settings;

    mutable std::mutex _mutex; // a cancel against the end of the work, and the outcome
    std::atomic<bool> _cancelRequested{false};
    bool _ended = false;
    std::string _folder;
    std::string _failure;
    std::size_t _copied = 0;
    std::size_t _files = 0;
    std::size_t _listed = 0; // bytes of listings read so far
};

} // namespace Sorvane::Legacy
