#pragma once

#include "backup/BackupState.h"

#include <Poco/BasicEvent.h>

#include <string>

namespace Sorvane::Legacy {

// Runs configuration backups of units and reports their states through one event.
// This build has no FTP backup task: a start is refused with a log line and reported as a failed backup, so the
// user interface never waits for a backup that does not run.
// Threads: any thread; the event is fired on the caller's thread here (on a task's thread once tasks exist).
class BackupManager {
public:
    static BackupManager& instance();

    BackupManager(const BackupManager&) = delete;
    BackupManager& operator=(const BackupManager&) = delete;

    // False when no backup was started.
    bool startBackup(int srpid, const std::string& host, const std::string& baseFolder);
    void cancelAll();

    Poco::BasicEvent<const bm_state_notification_t> stateEvent;

private:
    BackupManager() = default;
    ~BackupManager() = default;
};

} // namespace Sorvane::Legacy
