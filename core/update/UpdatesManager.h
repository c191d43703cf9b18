#pragma once

#include "update/SimpleUpdateCommand.h"

#include <Poco/AutoPtr.h>
#include <Poco/JSON/Object.h>

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>

namespace Sorvane::Communication::Update {

// Queues the update commands of every unit and runs them one at a time, posts their statuses as
// UpdateCommandChangeNotifications, keeps each unit's last update-check document in the cache folder and reports
// the folder's size as CacheSizeChangeNotifications.
//
// Threads: every operation may be called from any thread. A command runs on the thread that queued it when
// nothing else runs, else on the thread that runs the queue at the time, so checkSecureUpdates and updateUnit may
// block their caller for a whole flow. Commands run outside the manager's lock: find and cancel always get
// through, and a cancel reaches a running transfer within about a second. The destructor cancels what is left
// and waits for a running command to end.
class UpdatesManager {
public:
    // Kinds of command that a software update runs (download, upload, install verification).
    static constexpr int kSoftwareUpdateMask = 0x70;
    // Every kind a user's cancel stops: all but the macro and the secure-check commands.
    static constexpr int kCancelMask = 0x87FF8;

    // cacheFolder: the folder of update data and software images; empty selects "Sorvane/" in the user's
    // cache folder.
    explicit UpdatesManager(std::string cacheFolder = {});
    ~UpdatesManager();
    UpdatesManager(const UpdatesManager&) = delete;
    UpdatesManager& operator=(const UpdatesManager&) = delete;

    // Reports the cached check document at once, then (unless a check of that unit is already queued or
    // running) fetches the unit's status and runs the exchange with the update service. Nothing for srpid <= 0.
    void checkSecureUpdates(const std::string& address, int srpid, bool development);
    // Downloads, uploads and installs the image named by the cached check (when installSoftware is set), then
    // removes the cached check.
    void updateUnit(const std::string& address, int srpid, bool installSoftware, bool development);
    // Cancels the unit's commands whose kind shares a bit with the mask.
    void cancelUpdates(int srpid, int mask = kCancelMask);
    // Cancels every command of every unit, the secure checks included.
    void cancelAll();

    // -1, 0 or 1 as first is lower than, equal to or higher than second.
    int compareVersions(const std::string& first, const std::string& second) const;

    // Removes the files directly inside the cache folder (subfolders stay), then posts the new size.
    void clearCache();
    // Posts the size of the cache folder, subfolders included.
    void refreshCacheSize();
    std::uint64_t cacheBytes() const;

    // The first running, then queued, command of that unit whose kind shares a bit with the mask and that is not
    // cancelled, looking inside macros; null for none.
    Poco::AutoPtr<SimpleUpdateCommand> findCommand(int srpid, int mask) const;
    // The image named by the unit's cached check is in the cache folder.
    bool isSoftwareUpdateDownloaded(int srpid) const;

    // Hands a top-level command to the queue (reports 1) and runs the queue.
    void add(Poco::AutoPtr<SimpleUpdateCommand> command);

    // "<cache folder>check_updates_<srpid>.json"
    std::string checkCachePath(int srpid) const;
    // The image file named by the "key" query parameter of an image URL, in the cache folder; none when the URL
    // has no such parameter or its last path step is not a plain file name.
    std::optional<std::string> imagePath(const std::string& imageUrl) const;

    // "Sorvane/" in the user's caches folder, ending with a slash.
    static std::string defaultCacheFolder();
    const std::string& cacheFolder() const noexcept { return _cacheFolder; }

private:
    using Commands = std::list<Poco::AutoPtr<SimpleUpdateCommand>>;

    void enqueue(Poco::AutoPtr<SimpleUpdateCommand> command);
    void runQueue();
    void onCommandState(const void* sender, const SimpleUpdateCommandArgs& args);
    // The matching command and the top-level command that holds it (the same for a plain command).
    bool findLocked(int srpid, int mask, Poco::AutoPtr<SimpleUpdateCommand>& top,
                    Poco::AutoPtr<SimpleUpdateCommand>& match) const;
    Poco::JSON::Object::Ptr readCachedCheck(int srpid) const;

    std::string _cacheFolder;
    mutable std::recursive_mutex _mutex; // guards the two lists and the runner flag
    std::condition_variable_any _idle;
    Commands _waiting;
    Commands _active;
    bool _runnerActive = false;
};

} // namespace Sorvane::Communication::Update
