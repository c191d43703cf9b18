#include "update/SoftwareDownloadCommand.h"

#include "base/Logger.h"
#include "update/FileChecksum.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include <sys/stat.h>

namespace Sorvane::Communication::Update::Command {

namespace {

bool isRegularFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void removeFile(const std::string& path)
{
    if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        logLine(LogError, "[io/filesystem] Cannot remove %s: %s", path.c_str(), std::strerror(errno));
}

} // namespace

SoftwareDownloadCommand::SoftwareDownloadCommand(int srpid, std::string url,
                                                 std::shared_ptr<SoftwareValuesObject> values,
                                                 TransferOptions options)
    : SimpleUpdateCommand(srpid, std::move(url)), _values(std::move(values)), _options(std::move(options))
{
}

void SoftwareDownloadCommand::execute()
{
    run("[update/software]", [this] { download(); });
}

void SoftwareDownloadCommand::download()
{
    const std::string& imagePath = _values->imagePath();
    const std::string& downloadPath = _values->downloadPath();
    if (reuseCachedImage())
        return;

    CurlTransfer transfer(_options);
    if (!transfer.isValid()) {
        fail(CURLE_FAILED_INIT);
        return;
    }
    std::ofstream file(downloadPath, std::ios::binary | std::ios::trunc);
    if (!file) {
        logLine(LogWarning, "[update/software] Cannot write %s: %s", downloadPath.c_str(), std::strerror(errno));
        fail(CURLE_WRITE_ERROR);
        return;
    }
    const std::string shownUrl = CurlTransfer::withoutQuery(url());
    transfer.setUrl(url());
    transfer.writeBodyTo(file);
    transfer.setReceiveBuffer(kReceiveBuffer);
    transfer.reportProgress(*this, false);
    transfer.followRedirects(kMaximumRedirections);

    logLine(LogInformation, "[update/software] Start Download: %s", shownUrl.c_str());
    const CURLcode code = transfer.perform();
    if (!isCancelled())
        logLine(LogInformation, "[update/software] Finish Download: %s", shownUrl.c_str());
    file.close();
    const bool written = !file.fail();

    if (code != CURLE_OK) {
        logLine(LogWarning, "[update/software] Curl error wih code (%i)", static_cast<int>(code));
        setErrorCode(code);
        removeFile(downloadPath);
        // Aborted by the progress callback: the cancel has reported 103 already.
        if (code != CURLE_ABORTED_BY_CALLBACK)
            report(kFailed);
        return;
    }
    if (isCancelled()) {
        removeFile(downloadPath);
        return;
    }
    const long status = transfer.httpStatus();
    if (status < 200 || status > 299) {
        logLine(LogWarning, "[update/software] Curl request fail with httpCode %i", static_cast<int>(status));
        removeFile(downloadPath);
        fail(status);
        return;
    }
    if (!written) {
        logLine(LogWarning, "[update/software] Cannot write %s", downloadPath.c_str());
        removeFile(downloadPath);
        fail(CURLE_WRITE_ERROR);
        return;
    }

    report(kVerifying);
    const bool holds = checksumHolds(downloadPath);
    if (isCancelled()) {
        removeFile(downloadPath);
        return;
    }
    if (!holds) {
        removeFile(downloadPath);
        report(kChecksumMismatch);
        return;
    }
    if (std::rename(downloadPath.c_str(), imagePath.c_str()) != 0) {
        const int error = errno;
        logLine(LogWarning, "[update/software] Cannot move %s to %s: %s", downloadPath.c_str(), imagePath.c_str(),
                std::strerror(error));
        removeFile(downloadPath);
        fail(CURLE_WRITE_ERROR);
        return;
    }
    report(kSucceeded);
}

bool SoftwareDownloadCommand::reuseCachedImage()
{
    const std::string& imagePath = _values->imagePath();
    if (!isRegularFile(imagePath))
        return false;
    // A file in the cache may have been cut short or changed since it was checked: it is hashed again.
    if (!checksumHolds(imagePath)) {
        logLine(LogWarning, "[update/software] Cached file does not match its checksum, download again: %s",
                imagePath.c_str());
        removeFile(imagePath);
        return false;
    }
    logLine(LogWarning, "[update/software] File already exist: %s", imagePath.c_str());
    report(kSucceeded);
    return true;
}

bool SoftwareDownloadCommand::checksumHolds(const std::string& path)
{
    const std::string& expected = _values->expectedMD5();
    bool holds = true;
    if (!expected.empty()) {
        logLine(LogInformation, "[update/software] Verify file checksum...");
        const auto digest = FileChecksum::md5(path);
        holds = digest && *digest == expected;
        logLine(LogInformation, "[update/software] Checksum result: %d", holds ? 1 : 0);
    }
    _values->setVerified(holds);
    return holds;
}

} // namespace Sorvane::Communication::Update::Command
