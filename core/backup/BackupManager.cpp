#include "backup/BackupManager.h"

#include "backup/FTPListing.h"
#include "backup/FTPMachineBackup.h"

#include "base/Logger.h"

#include <Poco/NObserver.h>

#include <exception>

namespace Sorvane::Legacy {

BackupManager& BackupManager::instance()
{
    // Made on first use and destroyed at exit, which cancels the backups still running and waits for them.
    static BackupManager manager;
    return manager;
}

// Two threads at hand, up to sixteen backups at once; an idle thread ends after 60 s.
BackupManager::BackupManager() : _pool(2, 16, 60), _tasks(_pool)
{
    // Also makes sure the log outlives the manager, whose destruction at exit waits for backups that still log.
    logLine(LogLifeCycle, "[network/ftp] Backup manager made");
    _tasks.addObserver(Poco::NObserver<BackupManager, Poco::TaskStartedNotification>(*this, &BackupManager::onStarted));
    _tasks.addObserver(
        Poco::NObserver<BackupManager, Poco::TaskCancelledNotification>(*this, &BackupManager::onCancelled));
    _tasks.addObserver(Poco::NObserver<BackupManager, Poco::TaskFailedNotification>(*this, &BackupManager::onFailed));
    _tasks.addObserver(
        Poco::NObserver<BackupManager, Poco::TaskFinishedNotification>(*this, &BackupManager::onFinished));
    _tasks.addObserver(
        Poco::NObserver<BackupManager, Poco::TaskProgressNotification>(*this, &BackupManager::onProgress));
}

BackupManager::~BackupManager()
{
    _tasks.removeObserver(
        Poco::NObserver<BackupManager, Poco::TaskStartedNotification>(*this, &BackupManager::onStarted));
    _tasks.removeObserver(
        Poco::NObserver<BackupManager, Poco::TaskCancelledNotification>(*this, &BackupManager::onCancelled));
    _tasks.removeObserver(
        Poco::NObserver<BackupManager, Poco::TaskFailedNotification>(*this, &BackupManager::onFailed));
    _tasks.removeObserver(
        Poco::NObserver<BackupManager, Poco::TaskFinishedNotification>(*this, &BackupManager::onFinished));
    _tasks.removeObserver(
        Poco::NObserver<BackupManager, Poco::TaskProgressNotification>(*this, &BackupManager::onProgress));
    if (_tasks.count() > 0)
        _tasks.cancelAll();
    _tasks.joinAll();
}

bool BackupManager::startBackup(int srpid, const std::string& host, const std::string& baseFolder)
{
    return startBackup(srpid, host, baseFolder, FTPBackupSettings());
}

bool BackupManager::startBackup(int srpid, const std::string& host, const std::string& baseFolder,
                                const FTPBackupSettings& settings)
{
    std::string reason;
    try {
        _tasks.start(new FTPMachineBackup(srpid, host, baseFolder, settings));
        return true;
    } catch (const Poco::Exception& e) {
        reason = FTPListing::printable(e.displayText());
    } catch (const std::exception& e) {
        reason = FTPListing::printable(e.what());
    } catch (...) {
        reason = "unknown exception";
    }
    logLine(LogError, "[network/ftp] Failed with exception %s", reason.c_str());
    // Reported, so that a user interface waiting for this backup learns that none runs.
    stateEvent.notify(this, bm_state_notification_t{3, 1.0f, "Backup Failed ! Cannot start (" + reason + ").", srpid});
    return false;
}

void BackupManager::cancelAll()
{
    _tasks.cancelAll();
}

std::string BackupManager::progressMessage(float progress)
{
    return "Backup in progress... (" + std::to_string(static_cast<int>(progress * 100.0f)) + " %)";
}

void BackupManager::report(const Poco::Task* task, std::int32_t state, float progress, std::string message)
{
    // A cancel sets its flag before its report goes out: a progress step that comes later, on the task's thread,
    // sees the flag here and is dropped.
    std::lock_guard lock(_reportMutex);
    const auto* backup = dynamic_cast<const FTPMachineBackup*>(task);
    if (state == 4 && backup && backup->cancelRequested())
        return;
    bm_state_notification_t notification{state, progress, std::move(message), backup ? backup->srpid() : 0};
    stateEvent.notify(this, notification);
}

void BackupManager::onStarted(const Poco::AutoPtr<Poco::TaskStartedNotification>& notification)
{
    report(notification->task(), 0, 0.0f, "Establishing connexion...");
}

void BackupManager::onCancelled(const Poco::AutoPtr<Poco::TaskCancelledNotification>& notification)
{
    report(notification->task(), 1, 1.0f, "Cancelling...");
}

void BackupManager::onFailed(const Poco::AutoPtr<Poco::TaskFailedNotification>& notification)
{
    const std::string reason = FTPListing::printable(notification->reason().displayText());
    logLine(LogError, "[network/ftp] Failed with exception %s", reason.c_str());
    report(notification->task(), 3, 1.0f, "Backup Failed ! " + reason + ".");
}

void BackupManager::onFinished(const Poco::AutoPtr<Poco::TaskFinishedNotification>& notification)
{
    const auto* backup = dynamic_cast<const FTPMachineBackup*>(notification->task());
    // A task that did not come to its end has been reported as failed already.
    if (!backup || !backup->hasEnded())
        return;
    report(backup, backup->succeeded() ? 2 : 3, 1.0f, backup->resultMessage());
}

void BackupManager::onProgress(const Poco::AutoPtr<Poco::TaskProgressNotification>& notification)
{
    // The task's own lock is held here: its progress comes with the notification.
    report(notification->task(), 4, notification->progress(), progressMessage(notification->progress()));
}

} // namespace Sorvane::Legacy
