#pragma once

#include "foundation/TimerScheduler.h"

#include <vector>

namespace Sorvane::Platform {

// Timers that fire only when the main thread moves the clock on by hand; for code that runs without a loop.
class ManualTimerScheduler final : public TimerScheduler {
public:
    std::shared_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                      std::function<void()> tick) override;

    // Moves the clock on and fires every tick that falls due, in time order.
    void advance(std::chrono::milliseconds by);

    std::size_t validTimerCount() const;

private:
    struct Entry;
    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace Sorvane::Platform
