#pragma once

#include "foundation/TimerScheduler.h"

typedef struct _GMainContext GMainContext;

namespace Sorvane::Platform {

// Repeating timers on GLib time-outs of one main context (null: the default one). Main thread only.
class GLibTimerScheduler final : public TimerScheduler {
public:
    explicit GLibTimerScheduler(GMainContext* context = nullptr) noexcept;

    // The scheduler of the application's main loop.
    static GLibTimerScheduler& main();

    std::shared_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                      std::function<void()> tick) override;

private:
    GMainContext* context_;
};

} // namespace Sorvane::Platform
