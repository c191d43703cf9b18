#pragma once

#include "update/SimpleUpdateCommand.h"

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Update {

// Software updates of units and the cache folder that holds their files.
// This build carries no update commands yet: a secure check or an update start is refused with a log line, the
// start also reported as a failed download so that no screen waits for it. Version comparison, the cache size,
// clearing the cache and the downloaded-image test are real.
// Threads: any thread; cache-size notifications are posted on the caller's thread.
class UpdatesManager {
public:
    // Kinds of command that a software update runs (download, upload, install verification).
    static constexpr int kSoftwareUpdateMask = 0x70;
    // Every kind that cancelling stops.
    static constexpr int kCancelMask = 0x87FF8;

    // cacheFolder: the folder of update data and software images; empty selects the user's cache folder.
    explicit UpdatesManager(std::string cacheFolder = {});
    UpdatesManager(const UpdatesManager&) = delete;
    UpdatesManager& operator=(const UpdatesManager&) = delete;

    void checkSecureUpdate(const std::string& host, int srpid, int development);
    void startUpdate(const std::string& host, int srpid, int classId, int development, int force);
    void cancel(int srpid, int typeMask);

    // -1, 0 or 1 as first is lower than, equal to or higher than second.
    int compareVersions(const std::string& first, const std::string& second) const;

    // Removes the files directly inside the cache folder (subfolders stay), then posts the new size.
    void clearCache();
    // Posts the size of the cache folder, subfolders included.
    void cacheSize();
    std::uint64_t cacheBytes() const;

    // The first queued or running command of that unit whose type shares a bit with the mask; null for none.
    SimpleUpdateCommand* findCommand(int srpid, int typeMask) const;
    // The image named by the unit's cached check reply is in the cache folder.
    bool isSoftwareDownloaded(int srpid) const;

    // "Sorvane/" in the user's caches folder, ending with a slash.
    static std::string defaultCacheFolder();
    const std::string& cacheFolder() const noexcept { return _cacheFolder; }

private:
    std::string _cacheFolder;
};

} // namespace Sorvane::Communication::Update
