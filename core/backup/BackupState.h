#pragma once

#include <cstdint>
#include <string>

// One status report of a configuration backup: state 0 started, 1 cancelling, 2 done, 3 failed, 4 in progress.
// srpid names the unit the backup is for, since several backups may report through one event.
struct bm_state_notification_t {
    std::int32_t state = 0;
    float progress = 0;
    std::string message;
    std::int32_t srpid = 0;
};
