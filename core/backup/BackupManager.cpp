#include "backup/BackupManager.h"

#include "base/Logger.h"

namespace Sorvane::Legacy {

BackupManager& BackupManager::instance()
{
    // Never destroyed: delegates of the application singleton stay registered until the process ends.
    static BackupManager* manager = new BackupManager;
    return *manager;
}

bool BackupManager::startBackup(int srpid, const std::string& host, const std::string&)
{
    logLine(LogError, "[network/ftp] Backup of %s (#%d) is not available in this build", host.c_str(), srpid);
    const bm_state_notification_t failed{3, 1.0f, "Backup Failed !"};
    stateEvent.notify(this, failed);
    return false;
}

void BackupManager::cancelAll()
{
    // No task can run in this build.
}

} // namespace Sorvane::Legacy
