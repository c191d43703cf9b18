#include "update/UpdatesManager.h"

#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/NotificationPosting.h"
#include "unit/Version.h"
#include "update/CacheSizeChangeNotification.h"
#include "update/CheckUpdateCleanupCommand.h"
#include "update/MacroUpdateCommand.h"
#include "update/SecureCheckUpdateCommitToServerCommand.h"
#include "update/SecureCheckUpdateFecthCommand.h"
#include "update/SecureCheckUpdateInitiateCommand.h"
#include "update/SecureCheckUpdateLocalCommand.h"
#include "update/SecureCheckUpdateValuesObject.h"
#include "update/SoftwareDownloadCommand.h"
#include "update/SoftwareUploadComand.h"
#include "update/SoftwareValuesObject.h"
#include "update/SoftwareVerifyInstallCommand.h"
#include "update/UnitAddress.h"
#include "update/UpdateCommandChangeNotification.h"
#include "update/UpdateSettings.h"

#include <Poco/Delegate.h>
#include <Poco/JSON/Parser.h>
#include <Poco/URI.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace Sorvane::Communication::Update {

namespace fs = std::filesystem;
using Network::FileSystem;
using Network::FolderKind;

namespace {

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool removeFrom(std::list<Poco::AutoPtr<SimpleUpdateCommand>>& list, const SimpleUpdateCommand* command,
                Poco::AutoPtr<SimpleUpdateCommand>& removed)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == command; });
    if (it == list.end())
        return false;
    removed = *it;
    list.erase(it);
    return true;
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

UpdatesManager::~UpdatesManager()
{
    cancelAll();
    std::unique_lock lock(_mutex);
    Commands waiting;
    waiting.swap(_waiting);
    _idle.wait(lock, [this] { return !_runnerActive; });
    for (Commands* list : {&waiting, &_active})
        for (auto& command : *list)
            command->stateEvent -= Poco::delegate(this, &UpdatesManager::onCommandState);
    _active.clear();
}

std::string UpdatesManager::defaultCacheFolder()
{
    const std::string& caches = FileSystem::instance().folderPath(FolderKind::Caches);
    // Without a home folder there is no caches folder: keep the files in the temporary folder, never at the root.
    return withSlash(caches.empty() ? fs::temp_directory_path().string() : caches) + "Sorvane/";
}

std::string UpdatesManager::checkCachePath(int srpid) const
{
    return _cacheFolder + "check_updates_" + std::to_string(srpid) + ".json";
}

std::optional<std::string> UpdatesManager::imagePath(const std::string& imageUrl) const
{
    try {
        const Poco::URI uri(imageUrl);
        for (const auto& [name, value] : uri.getQueryParameters()) {
            if (name != "key")
                continue;
            const auto slash = value.find_last_of('/');
            const std::string file = slash == std::string::npos ? value : value.substr(slash + 1);
            if (!FileSystem::isPlainFileName(file))
                return std::nullopt;
            return _cacheFolder + file;
        }
    } catch (const Poco::Exception& e) {
        logLine(LogWarning, "[update/status] %s", e.displayText().c_str());
    }
    return std::nullopt;
}

Poco::JSON::Object::Ptr UpdatesManager::readCachedCheck(int srpid) const
{
    const std::string path = checkCachePath(srpid);
    const FileSystem& files = FileSystem::instance();
    if (!files.isFile(path, FolderKind::None))
        return nullptr;
    std::ostringstream text;
    files.readFile(text, path, FolderKind::None);
    try {
        Poco::JSON::Parser parser;
        return parser.parse(text.str()).extract<Poco::JSON::Object::Ptr>();
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[update/status] %s", e.displayText().c_str());
    }
    return nullptr;
}

void UpdatesManager::checkSecureUpdates(const std::string& address, int srpid, bool development)
{
    if (srpid <= 0)
        return;
    logLine(LogInformation, "[update/status] Check for Secure Updates for srpid (#%i)", srpid);
    auto values = std::make_shared<SecureCheckUpdateValuesObject>(checkCachePath(srpid));
    add(new Command::SecureCheckUpdateLocalCommand(srpid, values));

    const auto unit = UnitAddress::authority(address);
    const UpdateSettings settings = UpdateSettings::read();
    const auto service = UnitAddress::authority(settings.serviceHost(development));
    if (!unit || !service) {
        logLine(LogError, "[update/status] Refuse to check a unit at '%s' with the service at '%s'", address.c_str(),
                settings.serviceHost(development).c_str());
        return;
    }
    const TransferOptions options = settings.transferOptions();
    {
        // The look for a check already under way and the queueing of this one are one step: two checks of a unit
        // arriving together never both reach the service.
        std::lock_guard lock(_mutex);
        Poco::AutoPtr<SimpleUpdateCommand> top, fetch;
        if (findLocked(srpid, SimpleUpdateCommand::SecureCheckFetch, top, fetch)) {
            logLine(LogWarning, "[update/status] Another secure check update is waiting for srpid (%i) !", srpid);
            return;
        }
        Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(srpid));
        const std::string serviceBase = "https://" + *service + "/machine/v1/statusupdate/";
        macro->add(new Command::SecureCheckUpdateFecthCommand(
            srpid, "http://" + *unit + "/rpc/system/license/v1/status_fetch", values, options));
        macro->add(new Command::SecureCheckUpdateInitiateCommand(srpid, serviceBase + "initiate", values, options));
        macro->add(new Command::SecureCheckUpdateCommitToServerCommand(srpid, serviceBase + "commit", values, options));
        enqueue(macro);
    }
    runQueue();
}

void UpdatesManager::updateUnit(const std::string& address, int srpid, bool installSoftware, bool development)
{
    (void)development;
    const auto unit = UnitAddress::authority(address);
    if (!unit) {
        logLine(LogError, "[update/software] Refuse to update a unit at the address '%s'", address.c_str());
        return;
    }
    const UpdateSettings settings = UpdateSettings::read();
    const TransferOptions options = settings.transferOptions();
    Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(srpid));
    const Poco::JSON::Object::Ptr check = installSoftware ? readCachedCheck(srpid) : nullptr;
    if (installSoftware && (check.isNull() || !check->has("targetSystemImageURL") ||
                            !check->has("targetSystemImageMD5"))) {
        logLine(LogWarning, "[update/status] Check update JSON Not Found!");
    } else if (installSoftware) {
        try {
            const std::string imageUrl = check->getValue<std::string>("targetSystemImageURL");
            const std::string md5 = check->getValue<std::string>("targetSystemImageMD5");
            if (const auto image = imagePath(imageUrl)) {
                auto values = std::make_shared<SoftwareValuesObject>(*image, md5);
                const std::string base = "http://" + *unit;
                macro->add(new Command::SoftwareDownloadCommand(srpid, imageUrl, values, options));
                macro->add(new Command::SoftwareUploadComand(srpid, base + "/file/system/swupdate/update", values,
                                                             options));
                macro->add(new Command::SoftwareVerifyInstallCommand(srpid, base + "/rest/system/swupdate", values,
                                                                     options));
            }
        } catch (const Poco::Exception& e) {
            logLine(LogError, "[update/status] %s", e.displayText().c_str());
        }
    }
    macro->add(new Command::CheckUpdateCleanupCommand(srpid, checkCachePath(srpid)));
    add(macro);
}

void UpdatesManager::add(Poco::AutoPtr<SimpleUpdateCommand> command)
{
    enqueue(command);
    runQueue();
}

void UpdatesManager::enqueue(Poco::AutoPtr<SimpleUpdateCommand> command)
{
    std::lock_guard lock(_mutex);
    command->stateEvent += Poco::delegate(this, &UpdatesManager::onCommandState);
    command->markQueued();
    _waiting.push_back(command);
}

void UpdatesManager::runQueue()
{
    std::unique_lock lock(_mutex);
    while (!_runnerActive && !_waiting.empty()) {
        Poco::AutoPtr<SimpleUpdateCommand> next = _waiting.front();
        _waiting.pop_front();
        if (next->isCancelled()) {
            next->stateEvent -= Poco::delegate(this, &UpdatesManager::onCommandState);
            continue;
        }
        _active.push_back(next);
        _runnerActive = true;
        lock.unlock();
        next->execute();
        next = nullptr;
        lock.lock();
        _runnerActive = false;
        // Under the lock: the destructor, waiting for this, cannot go on until the loop has let go of it.
        _idle.notify_all();
    }
}

void UpdatesManager::onCommandState(const void*, const SimpleUpdateCommandArgs& args)
{
    Sorvane::Notification::postNotification(
        new Sorvane::Notification::UpdateCommandChangeNotification(args.status, &args.command), true);
    if (args.status != SimpleUpdateCommand::kFinished)
        return;
    refreshCacheSize();
    Poco::AutoPtr<SimpleUpdateCommand> finished;
    {
        std::lock_guard lock(_mutex);
        if (!removeFrom(_active, &args.command, finished))
            removeFrom(_waiting, &args.command, finished);
    }
    if (!finished.isNull())
        finished->stateEvent -= Poco::delegate(this, &UpdatesManager::onCommandState);
}

bool UpdatesManager::findLocked(int srpid, int mask, Poco::AutoPtr<SimpleUpdateCommand>& top,
                                Poco::AutoPtr<SimpleUpdateCommand>& match) const
{
    for (const Commands* list : {&_active, &_waiting}) {
        for (const auto& command : *list) {
            if (command->srpid() != srpid)
                continue;
            if (const auto* macro = dynamic_cast<const MacroUpdateCommand*>(command.get())) {
                if (auto child = macro->findChild(mask); !child.isNull()) {
                    top = command;
                    match = child;
                    return true;
                }
            } else if ((command->kind() & mask) != 0 && !command->isCancelled()) {
                top = command;
                match = command;
                return true;
            }
        }
    }
    return false;
}

Poco::AutoPtr<SimpleUpdateCommand> UpdatesManager::findCommand(int srpid, int mask) const
{
    std::lock_guard lock(_mutex);
    Poco::AutoPtr<SimpleUpdateCommand> top, match;
    findLocked(srpid, mask, top, match);
    return match;
}

void UpdatesManager::cancelUpdates(int srpid, int mask)
{
    for (;;) {
        // The top-level command is held too: a macro must outlive its child's cancel report.
        Poco::AutoPtr<SimpleUpdateCommand> top, match;
        {
            std::lock_guard lock(_mutex);
            if (!findLocked(srpid, mask, top, match))
                return;
        }
        match->cancel();
        if (match.get() != top.get())
            continue;
        Poco::AutoPtr<SimpleUpdateCommand> removed;
        {
            std::lock_guard lock(_mutex);
            removeFrom(_waiting, top.get(), removed);
        }
        if (!removed.isNull())
            removed->stateEvent -= Poco::delegate(this, &UpdatesManager::onCommandState);
    }
}

void UpdatesManager::cancelAll()
{
    std::vector<int> units;
    {
        std::lock_guard lock(_mutex);
        for (const Commands* list : {&_active, &_waiting})
            for (const auto& command : *list)
                units.push_back(command->srpid());
    }
    for (const int srpid : units)
        cancelUpdates(srpid, ~0);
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
    return FileSystem::instance().size(_cacheFolder, FolderKind::None);
}

void UpdatesManager::refreshCacheSize()
{
    const std::uint64_t bytes = cacheBytes();
    Sorvane::Notification::postNotification(new Sorvane::Notification::CacheSizeChangeNotification(
        bytes, Sorvane::Notification::CacheSizeChangeNotification::formatSize(bytes)));
}

void UpdatesManager::clearCache()
{
    FileSystem::instance().removeFiles(_cacheFolder, FolderKind::None);
    refreshCacheSize();
}

bool UpdatesManager::isSoftwareUpdateDownloaded(int srpid) const
{
    const Poco::JSON::Object::Ptr check = readCachedCheck(srpid);
    if (check.isNull() || !check->has("targetSystemImageURL")) {
        logLine(LogWarning, "[update/status] Check update JSON Not Found!");
        return false;
    }
    try {
        const auto image = imagePath(check->getValue<std::string>("targetSystemImageURL"));
        return image && FileSystem::instance().isFile(*image, FolderKind::None);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[update/status] %s", e.displayText().c_str());
    }
    return false;
}

} // namespace Sorvane::Communication::Update
