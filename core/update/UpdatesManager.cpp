#include "update/UpdatesManager.h"

#include "base/FileSystem.h"
#include "base/NotificationPosting.h"
#include "unit/Version.h"
#include "base/Logger.h"
#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Sorvane::Communication::Update {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::uint64_t sizeOf(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error)
        return 0;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(path, error);
        return error ? 0 : size;
    }
    if (!fs::is_directory(status))
        return 0;
    std::uint64_t total = 0;
    fs::directory_iterator it(path, error), end;
    if (error) {
        logLine(LogError, "[io/filesystem] %s", error.message().c_str());
        return 0;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            logLine(LogError, "[io/filesystem] %s", error.message().c_str());
            break;
        }
        total += sizeOf(it->path());
    }
    return total;
}

} // namespace

UpdatesManager::UpdatesManager(std::string cacheFolder)
    : _cacheFolder(withSlash(cacheFolder.empty() ? defaultCacheFolder() : std::move(cacheFolder)))
{
    std::error_code error;
    fs::create_directories(_cacheFolder, error);
    if (error)
        logLine(LogError, "[io/filesystem] %s: %s", _cacheFolder.c_str(), error.message().c_str());
}

std::string UpdatesManager::defaultCacheFolder()
{
    using Sorvane::Communication::Network::FileSystem;
    using Sorvane::Communication::Network::FolderKind;
    const std::string& caches = FileSystem::instance().folderPath(FolderKind::Caches);
    // Without a home folder there is no caches folder: keep the files in the temporary folder, never at the root.
    return withSlash(caches.empty() ? fs::temp_directory_path().string() : caches) + "Sorvane/";
}

void UpdatesManager::checkSecureUpdate(const std::string& host, int srpid, int)
{
    logLine(LogError, "[update/status] Update check of %s (#%d) is not available in this build", host.c_str(),
            srpid);
}

void UpdatesManager::startUpdate(const std::string& host, int srpid, int, int, int)
{
    logLine(LogError, "[update/software] Software update of %s (#%d) is not available in this build",
            host.c_str(), srpid);
    Poco::AutoPtr<SimpleUpdateCommand> download(new SimpleUpdateCommand(SimpleUpdateCommand::SoftwareDownload, srpid));
    download->setErrorNumber(ENOTSUP);
    download->setProgress(1.0);
    Sorvane::Notification::postNotification(
        new Sorvane::Notification::UpdateCommandChangeNotification(100, download.get()));
}

void UpdatesManager::cancel(int srpid, int typeMask)
{
    logLine(LogInformation, "[update/status] Cancel commands 0x%x of #%d: none queued", typeMask, srpid);
}

int UpdatesManager::compareVersions(const std::string& first, const std::string& second) const
{
    using Sorvane::Communication::Network::Version;
    Version a, b;
    a.parse(first);
    b.parse(second);
    const int result = a.isOlder(b) ? -1 : (b.isOlder(a) ? 1 : 0);
    logLine(LogInformation, "[update/software] Compare version %s with %s (%s)", a.toString().c_str(),
            b.toString().c_str(), result < 0 ? "<" : (result > 0 ? ">" : "="));
    return result;
}

std::uint64_t UpdatesManager::cacheBytes() const
{
    return sizeOf(_cacheFolder);
}

void UpdatesManager::cacheSize()
{
    const std::uint64_t bytes = cacheBytes();
    Sorvane::Notification::postNotification(new Sorvane::Notification::CacheSizeChangeNotification(
        bytes, Sorvane::Notification::CacheSizeChangeNotification::formatSize(bytes)));
}

void UpdatesManager::clearCache()
{
    std::error_code error;
    fs::directory_iterator it(_cacheFolder, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Files and links directly in the folder; subfolders and what they hold stay.
        std::error_code fileError;
        const fs::file_status status = it->symlink_status(fileError);
        if (!fileError && (fs::is_regular_file(status) || fs::is_symlink(status)))
            fs::remove(it->path(), fileError);
        if (fileError) {
            logLine(LogError, "[io/filesystem] %s", fileError.message().c_str());
            break;
        }
    }
    if (error)
        logLine(LogError, "[io/filesystem] %s", error.message().c_str());
    cacheSize();
}

SimpleUpdateCommand* UpdatesManager::findCommand(int, int) const
{
    return nullptr;
}

bool UpdatesManager::isSoftwareDownloaded(int srpid) const
{
    const fs::path check = fs::path(_cacheFolder) / ("check_updates_" + std::to_string(srpid) + ".json");
    std::ifstream in(check, std::ios::binary);
    if (!in) {
        logLine(LogWarning, "[update/status] Check update JSON Not Found!");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        Poco::JSON::Parser parser;
        const auto reply = parser.parse(text.str()).extract<Poco::JSON::Object::Ptr>();
        if (!reply || !reply->has("targetSystemImageURL"))
            return false;
        // Only the last step of the URL names the local file: the reply cannot point outside the cache folder.
        std::string name = reply->getValue<std::string>("targetSystemImageURL");
        const auto query = name.find_first_of("?#");
        if (query != std::string::npos)
            name.erase(query);
        const auto slash = name.find_last_of('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        if (name.empty() || name == "." || name == "..")
            return false;
        std::error_code error;
        return fs::is_regular_file(fs::path(_cacheFolder) / name, error);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[update/status] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[update/status] %s", e.what());
    }
    return false;
}

} // namespace Sorvane::Communication::Update
