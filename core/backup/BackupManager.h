#pragma once

#include "backup/BackupState.h"
#include "backup/FTPBackupSettings.h"

#include <Poco/BasicEvent.h>
#include <Poco/TaskManager.h>
#include <Poco/TaskNotification.h>
#include <Poco/ThreadPool.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace Sorvane::Legacy {

// Runs configuration backups of units as tasks (FTPMachineBackup) on a pool of its own and turns the task
// manager's notifications into status reports on one event, each naming the unit it is for:
//   0 "Establishing connexion..." when a task starts, 4 "Backup in progress... (n %)" as it advances (the task
//   manager passes on at most one progress step per 100 ms), 1 "Cancelling..." on a cancel, and at the end 2
//   "Backup done." when every file was copied or 3 "Backup Failed ! ..." saying what failed.
//
// Threads: any thread may start and cancel. Reports come on the backup's pool thread, a cancel report on the
// cancelling thread; delegates must not start or cancel from inside a report. Destroying the manager cancels the
// running backups and waits for them, without reporting.
class BackupManager {
public:
    static BackupManager& instance();

    // A manager of its own (the process uses instance()).
    BackupManager();
    ~BackupManager();
    BackupManager(const BackupManager&) = delete;
    BackupManager& operator=(const BackupManager&) = delete;

    // False (reported as state 3, and logged) when the backup could not be started.
    bool startBackup(int srpid, const std::string& host, const std::string& baseFolder);
    bool startBackup(int srpid, const std::string& host, const std::string& baseFolder,
                     const FTPBackupSettings& settings);
    void cancelAll();

    // "Backup in progress... (45 %)" for 0.456.
    static std::string progressMessage(float progress);

    Poco::BasicEvent<const bm_state_notification_t> stateEvent;

private:
    void onStarted(const Poco::AutoPtr<Poco::TaskStartedNotification>& notification);
    void onCancelled(const Poco::AutoPtr<Poco::TaskCancelledNotification>& notification);
    void onFailed(const Poco::AutoPtr<Poco::TaskFailedNotification>& notification);
    void onFinished(const Poco::AutoPtr<Poco::TaskFinishedNotification>& notification);
    void onProgress(const Poco::AutoPtr<Poco::TaskProgressNotification>& notification);
    void report(const Poco::Task* task, std::int32_t state, float progress, std::string message);

    std::mutex _reportMutex; // one report at a time, so a progress report never follows a task's cancel report
    Poco::ThreadPool _pool;
    Poco::TaskManager _tasks;
};

} // namespace Sorvane::Legacy
