#include "backup/BackupManager.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <vector>

using Sorvane::Legacy::BackupManager;

namespace {

struct Recorder {
    std::vector<bm_state_notification_t> states;
    void onState(const void*, const bm_state_notification_t& state) { states.push_back(state); }
};

TEST(BackupManagerTest, StartWithoutBackupTaskReportsFailureNotSuccess)
{
    Recorder recorder;
    BackupManager& manager = BackupManager::instance();
    EXPECT_EQ(&manager, &BackupManager::instance());
    manager.stateEvent += Poco::delegate(&recorder, &Recorder::onState);
    EXPECT_FALSE(manager.startBackup(5243171, "127.0.0.51", "/tmp/"));
    manager.cancelAll();
    manager.stateEvent -= Poco::delegate(&recorder, &Recorder::onState);
    ASSERT_EQ(recorder.states.size(), 1u);
    EXPECT_EQ(recorder.states[0].state, 3);
    EXPECT_EQ(recorder.states[0].progress, 1.0f);
    EXPECT_EQ(recorder.states[0].message, "Backup Failed !");
}

} // namespace
