#include "backup/FTPMachineBackup.h"

#include "backup/FTPListing.h"

#include "base/FileSystem.h"
#include "base/Logger.h"

#include <Poco/DateTimeFormatter.h>
#include <Poco/Exception.h>
#include <Poco/Net/FTPClientSession.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/SocketStream.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StreamSocketImpl.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sorvane::Legacy {

using Communication::Network::FileSystem;

namespace {

std::string errnoText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// A failure text from a library exception, which may quote what the server sent.
std::string textOf(const Poco::Exception& e)
{
    return FTPListing::printable(e.displayText());
}

// One LIST or RETR data connection, read in whole blocks straight from its socket: Poco's socket stream refills
// 1 KiB at a time, a system call per KiB of a large file. It waits no longer than the control connection, as Poco
// gives data connections no time-out of their own.
class DataConnection {
public:
    DataConnection(std::istream& stream, const Poco::Timespan& timeout) : _stream(stream)
    {
        // Through the stream buffer: a socket handle made from the stream would take the connection's ownership.
        if (auto* buffer = dynamic_cast<Poco::Net::SocketStreamBuf*>(stream.rdbuf()))
            _socket = buffer->socketImpl();
        if (_socket)
            _socket->setReceiveTimeout(timeout);
        // Read errors come through with their own text instead of as a bare end of data.
        _stream.exceptions(std::ios::badbit);
    }

    // Bytes read, 0 at the end of the data. Throws the connection's errors and time-outs.
    std::size_t read(char* buffer, std::size_t size)
    {
        std::streambuf& buffered = *_stream.rdbuf();
        if (buffered.in_avail() > 0 || !_socket)
            return static_cast<std::size_t>(_stream.read(buffer, static_cast<std::streamsize>(size)).gcount());
        const int n = _socket->receiveBytes(buffer, static_cast<int>(size));
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

private:
    std::istream& _stream;
    Poco::Net::StreamSocketImpl* _socket = nullptr;
};

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file being received: removed again unless kept, so no truncated file is ever left behind.
class PartialFile {
public:
    explicit PartialFile(std::string path) : _path(std::move(path))
    {
        // Created here and now: never an existing file, never through a link.
        _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        _error = _fd < 0 ? errno : 0;
        _created = _fd >= 0;
    }
    ~PartialFile()
    {
        if (_fd >= 0)
            ::close(_fd);
        if (_created && !_kept)
            ::unlink(_path.c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    bool isOpen() const noexcept { return _fd >= 0; }
    int error() const noexcept { return _error; }
    bool write(const char* data, std::size_t size)
    {
        if (writeAll(_fd, data, size))
            return true;
        _error = errno;
        return false;
    }
    // Closes the file and keeps it; false (and removed) when the last writes failed on closing.
    bool keep()
    {
        const int fd = _fd;
        _fd = -1;
        if (::close(fd) != 0) {
            _error = errno;
            return false;
        }
        _kept = true;
        return true;
    }

private:
    std::string _path;
    int _fd = -1;
    int _error = 0;
    bool _created = false;
    bool _kept = false;
};

} // namespace

FTPMachineBackup::FTPMachineBackup(std::int32_t srpid, std::string host, std::string baseFolder,
                                   FTPBackupSettings settings)
    : Poco::Task("Machine " + std::to_string(srpid) + " Backup"),
      _destination(destinationFolder(baseFolder, srpid, Poco::Timestamp())),
      _host(std::move(host)),
      _srpid(srpid),
      _settings(std::move(settings))
{
}

FTPMachineBackup::~FTPMachineBackup() = default;

std::string FTPMachineBackup::destinationFolder(const std::string& baseFolder, std::int32_t srpid,
                                                const Poco::Timestamp& start)
{
    std::string base = baseFolder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + std::to_string(srpid) + "/" + Poco::DateTimeFormatter::format(start, "%Y-%m-%d %H.%M") +
           "/";
}

void FTPMachineBackup::cancel()
{
    // Under the lock, so that the cancel report is out before the work can end, and none comes after.
    std::lock_guard lock(_mutex);
    if (_ended || _cancelRequested)
        return;
    _cancelRequested = true;
    Poco::Task::cancel();
}

bool FTPMachineBackup::hasEnded() const
{
    std::lock_guard lock(_mutex);
    return _ended;
}

bool FTPMachineBackup::succeeded() const
{
    std::lock_guard lock(_mutex);
    return _ended && _failure.empty();
}

std::string FTPMachineBackup::resultMessage() const
{
    std::lock_guard lock(_mutex);
    if (!_ended)
        return "Backup Failed ! The backup ended unexpectedly.";
    if (_failure.empty())
        return "Backup done.";
    std::string message = "Backup Failed ! " + _failure + ".";
    if (_copied > 0)
        message += " The backup is incomplete: " + std::to_string(_copied) + " of " + std::to_string(_files) +
                   " files copied.";
    else
        message += " Nothing was copied.";
    return message;
}

std::string FTPMachineBackup::folder() const
{
    std::lock_guard lock(_mutex);
    return _folder;
}

void FTPMachineBackup::fail(const std::string& what)
{
    std::lock_guard lock(_mutex);
    if (_failure.empty())
        _failure = what;
}

void FTPMachineBackup::end()
{
    std::lock_guard lock(_mutex);
    _ended = true;
}

void FTPMachineBackup::progress(float value)
{
    // The last file already brings the backup to 1. Once cancelled, the report stays "Cancelling..." to the end,
    // though the file in transfer is still finished.
    if ((value != 0 && value == Poco::Task::progress()) || cancelRequested())
        return;
    setProgress(value);
    logLine(LogInformation, "[network/ftp] %s progress %.4g", name().c_str(), static_cast<double>(value));
}

void FTPMachineBackup::runTask()
{
    progress(0);
    bool complete = false;
    try {
        if (!cancelRequested() && connect()) {
            progress(0.05f);
            std::vector<FileEntry> files;
            if (!cancelRequested() && makeFolder() && list("", _folder, 0, files) && !cancelRequested()) {
                progress(0.1f);
                {
                    std::lock_guard lock(_mutex);
                    _files = files.size();
                }
                std::size_t done = 0;
                for (const FileEntry& file : files) {
                    if (cancelRequested())
                        break;
                    if (!download(file)) {
                        logLine(LogError, "[network/ftp] FAILED to download '%s'",
                                FTPListing::printable(file.remotePath).c_str());
                        break;
                    }
                    ++done;
                    {
                        std::lock_guard lock(_mutex);
                        _copied = done;
                    }
                    progress(0.1f + 0.9f * static_cast<float>(done) / static_cast<float>(files.size()));
                }
                complete = done == files.size();
            }
        }
    } catch (const Poco::TimeoutException& e) {
        logLine(LogError, "[network/ftp] Failed after timeout %s", textOf(e).c_str());
        fail("No answer from " + _host + " in time (" + textOf(e) + ")");
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/ftp] Failed with exception %s", textOf(e).c_str());
        fail(textOf(e));
    } catch (const std::exception& e) {
        logLine(LogError, "[network/ftp] Failed with exception %s", e.what());
        fail(FTPListing::printable(e.what()));
    } catch (...) {
        logLine(LogError, "[network/ftp] Failed with unknown exception");
        fail("Unknown error");
    }
    // A cancel is a failure only while files were still to come.
    if (cancelRequested() && !complete)
        fail("Cancelled");
    {
        std::lock_guard lock(_mutex);
        complete = complete && _failure.empty();
    }
    if (complete)
        progress(1);
    end();
    disconnect();
}

bool FTPMachineBackup::connect()
{
    const Poco::Timespan timeout(std::chrono::duration_cast<std::chrono::microseconds>(_settings.timeout).count());
    const std::string where = _host + ":" + std::to_string(_settings.port);
    try {
        const Poco::Net::SocketAddress address(_host, _settings.port);
        Poco::Net::StreamSocket socket;
        socket.connect(address, timeout);
        // The session reads the welcome line with a time-out of its own choosing; wait for it here first.
        if (!socket.poll(timeout, Poco::Net::Socket::SELECT_READ))
            throw Poco::TimeoutException("No welcome message");
        _session = std::make_unique<Poco::Net::FTPClientSession>(socket);
        _session->setTimeout(timeout);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/ftp] Cannot connect to %s: %s", where.c_str(), textOf(e).c_str());
        fail("Cannot connect to " + where + " (" + textOf(e) + ")");
        disconnect();
        return false;
    }
    try {
        _session->login(_settings.user, _settings.password ? *_settings.password : std::to_string(_srpid));
    } catch (const Poco::Net::FTPException& e) {
        // The password is never shown.
        logLine(LogError, "[network/ftp] Login to %s as '%s' refused: %s", where.c_str(),
                FTPListing::printable(_settings.user).c_str(), textOf(e).c_str());
        fail("Login to " + where + " as '" + FTPListing::printable(_settings.user) + "' refused");
        disconnect();
        return false;
    }
    if (!_session->isLoggedIn()) {
        fail("Login to " + where + " failed");
        disconnect();
        return false;
    }
    _session->setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
    return true;
}

bool FTPMachineBackup::makeFolder()
{
    std::string planned = _destination;
    planned.pop_back(); // the final "/"
    if (planned.empty() || planned.front() != '/') {
        logLine(LogError, "[network/ftp] No folder to back up into: '%s'", planned.c_str());
        fail("No folder to back up into");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(planned).parent_path(), error);
    if (error) {
        logLine(LogError, "[io/filesystem] Cannot create '%s': %s", planned.c_str(), error.message().c_str());
        fail("Cannot create the folder " + planned + " (" + error.message() + ")");
        return false;
    }
    // Each backup gets a folder of its own, also a second one in the same minute.
    for (int n = 1; n <= 100; ++n) {
        const std::string candidate = n == 1 ? planned : planned + " (" + std::to_string(n) + ")";
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            std::lock_guard lock(_mutex);
            _folder = candidate + "/";
            logLine(LogInformation, "[network/ftp] %s into '%s'", name().c_str(), _folder.c_str());
            return true;
        }
        if (errno != EEXIST) {
            const std::string reason = errnoText(errno);
            logLine(LogError, "[io/filesystem] Cannot create '%s': %s", candidate.c_str(), reason.c_str());
            fail("Cannot create the folder " + candidate + " (" + reason + ")");
            return false;
        }
    }
    fail("Too many backups of this unit in the same minute");
    return false;
}

bool FTPMachineBackup::list(const std::string& remotePath, const std::string& localPath, int depth,
                            std::vector<FileEntry>& files)
{
    if (!_session)
        return false;
    if (cancelRequested())
        return false;
    std::string reply;
    if (!readListing(remotePath, reply))
        return false;

    const std::string shownPath = FTPListing::printable(remotePath.empty() ? "/" : remotePath);
    if (depth > 0) {
        std::error_code error;
        std::filesystem::create_directory(localPath, error);
        if (error || !std::filesystem::is_directory(std::filesystem::symlink_status(localPath))) {
            logLine(LogError, "[io/filesystem] Cannot create '%s': %s", FTPListing::printable(localPath).c_str(),
                    error ? error.message().c_str() : "not a folder");
            fail("Cannot create the folder for '" + shownPath + "'");
            return false;
        }
    }

    for (const std::string& line : FTPListing::splitLines(reply)) {
        const auto entry = _listing.parseLine(line);
        if (!entry) {
            if (line.rfind("total ", 0) != 0)
                logLine(LogWarning, "[network/ftp] Skipped a line of the listing of '%s': %s", shownPath.c_str(),
                        FTPListing::printable(line).c_str());
            continue;
        }
        if (entry->kind == 'd' && (entry->name == "." || entry->name == ".."))
            continue;
        if (!FileSystem::isPlainFileName(entry->name)) {
            logLine(LogWarning, "[network/ftp] Skipped '%s' in '%s': not a plain file name",
                    FTPListing::printable(entry->name).c_str(), shownPath.c_str());
            continue;
        }
        const std::string remote = remotePath + "/" + entry->name;
        if (entry->kind == 'l') {
            logLine(LogWarning, "[network/ftp] Skipped the symbolic link '%s'", FTPListing::printable(remote).c_str());
            continue;
        }
        const std::string local = FileSystem::joinPath(localPath, entry->name);
        if (local.size() <= _folder.size() || local.compare(0, _folder.size(), _folder) != 0) {
            const std::string shown = FTPListing::printable(remote);
            logLine(LogError, "[network/ftp] Refused '%s': outside the backup folder", shown.c_str());
            fail("'" + shown + "' would leave the backup folder");
            return false;
        }
        if (entry->kind == 'd') {
            if (depth + 1 > kMaxDepth) {
                logLine(LogError, "[network/ftp] Folders nested deeper than %d levels at '%s'", kMaxDepth,
                        FTPListing::printable(remote).c_str());
                fail("Folders nested deeper than " + std::to_string(kMaxDepth) + " levels");
                return false;
            }
            if (!list(remote, local + "/", depth + 1, files))
                return false;
        } else {
            files.push_back({remote, local, entry->size});
        }
    }
    return true;
}

bool FTPMachineBackup::readListing(const std::string& remotePath, std::string& reply)
{
    const std::string shownPath = FTPListing::printable(remotePath.empty() ? "/" : remotePath);
    bool tooLarge = false;
    try {
        DataConnection data(_session->beginList(remotePath, true), _session->getTimeout());
        char buffer[8192];
        while (const std::size_t n = data.read(buffer, sizeof buffer)) {
            _listed += n;
            if (_listed > kMaxListingBytes) {
                tooLarge = true;
                break;
            }
            reply.append(buffer, n);
        }
        // Past the limit the transfer is left unfinished: the backup stops, and closing the session ends it.
        if (!tooLarge)
            _session->endList();
    } catch (const Poco::Net::NetException& e) {
        logLine(LogError, "[network/ftp] Listing of '%s' failed: %s", shownPath.c_str(), textOf(e).c_str());
        fail("Listing of '" + shownPath + "' failed (" + textOf(e) + ")");
        return false;
    }
    if (tooLarge) {
        logLine(LogError, "[network/ftp] Listing of '%s' stopped: the listings exceed %zu bytes", shownPath.c_str(),
                kMaxListingBytes);
        fail("Listing of '" + shownPath + "' is too large");
        return false;
    }
    return true;
}

bool FTPMachineBackup::download(const FileEntry& file)
{
    if (!_session)
        return false;
    const std::string shown = FTPListing::printable(file.remotePath);
    PartialFile local(file.localPath);
    if (!local.isOpen()) {
        const std::string reason = errnoText(local.error());
        logLine(LogError, "[io/filesystem] Cannot create '%s': %s", FTPListing::printable(file.localPath).c_str(),
                reason.c_str());
        fail("Cannot create the copy of '" + shown + "' (" + reason + ")");
        return false;
    }
    std::uint64_t received = 0;
    bool written = true;
    try {
        DataConnection data(_session->beginDownload(file.remotePath), _session->getTimeout());
        char buffer[8192];
        while (const std::size_t n = data.read(buffer, sizeof buffer)) {
            received += n;
            // More than the listing announced: not the file listed, or one without end.
            if (received > file.size)
                break;
            if (!local.write(buffer, n)) {
                written = false;
                break;
            }
        }
        // A transfer stopped here is left unfinished: the backup stops, and closing the session ends it.
        if (written && received <= file.size)
            _session->endDownload();
    } catch (const Poco::Net::NetException& e) {
        logLine(LogError, "[network/ftp] DownloadFile failed with exception %s", textOf(e).c_str());
        fail("Download of '" + shown + "' failed (" + textOf(e) + ")");
        return false;
    }
    // A transfer the server ended early, even with a success reply, is no copy of the file; nor is a longer one.
    if (written && received != file.size) {
        const std::string what = received < file.size
                                     ? "ended after " + std::to_string(received) + " of " + std::to_string(file.size)
                                     : "sent more than the " + std::to_string(file.size) + " listed";
        logLine(LogError, "[network/ftp] Download of '%s' %s bytes", shown.c_str(), what.c_str());
        fail("Download of '" + shown + "' " + what + " bytes");
        return false;
    }
    if (!written || !local.keep()) {
        const std::string reason = errnoText(local.error());
        logLine(LogError, "[io/filesystem] Cannot write '%s': %s", FTPListing::printable(file.localPath).c_str(),
                reason.c_str());
        fail("Cannot write the copy of '" + shown + "' (" + reason + ")");
        return false;
    }
    return true;
}

void FTPMachineBackup::disconnect()
{
    if (!_session)
        return;
    try {
        _session->close();
    } catch (...) {
        // The server may already have gone; the session is dropped all the same.
    }
    _session.reset();
}

} // namespace Sorvane::Legacy
