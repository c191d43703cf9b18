#pragma once

#include "foundation/RepeatingTimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Sorvane::Platform {

// Schedules repeating timers on the main thread's loop. Main thread only.
class TimerScheduler {
public:
    virtual ~TimerScheduler() = default;
    virtual std::shared_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                              std::function<void()> tick) = 0;
};

} // namespace Sorvane::Platform
