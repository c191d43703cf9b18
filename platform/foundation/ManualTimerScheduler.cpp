/*
 * Keeps a clock that moves only in advance(), and fires timers by jumping from one due time to the
 * next. The list and the caller share each entry, so invalidating just sets a flag and the next
 * pass of advance() removes the entry.
 */
#include "foundation/ManualTimerScheduler.h"

#include <algorithm>

namespace Sorvane::Platform {

struct ManualTimerScheduler::Entry final : RepeatingTimer {
    std::chrono::milliseconds interval{0};
    std::chrono::milliseconds due{0};
    std::function<void()> tick;
    bool valid = true;

    void invalidate() noexcept override { valid = false; }
    bool isValid() const noexcept override { return valid; }
};

std::shared_ptr<RepeatingTimer> ManualTimerScheduler::scheduleRepeating(std::chrono::milliseconds interval,
                                                                        std::function<void()> tick)
{
    auto entry = std::make_shared<Entry>();
    // At least 1 ms: with an interval of zero the due time would never pass the end and advance()
    // would not return.
    entry->interval = std::max(interval, std::chrono::milliseconds(1));
    entry->due = now_ + entry->interval;
    entry->tick = std::move(tick);
    entries_.push_back(entry);
    return entry;
}

void ManualTimerScheduler::advance(std::chrono::milliseconds by)
{
    auto end = now_ + by;
    for (;;) {
        std::erase_if(entries_, [](const auto& entry) { return !entry->valid; });
        std::shared_ptr<Entry> next;
        for (const auto& entry : entries_) {
            // The strict comparison lets the timer scheduled first win a tie. With intervals of
            // 100 and 250 ms, advance(300) from zero fires at 100, 200, 250 and 300.
            if (entry->due <= end && (!next || entry->due < next->due))
                next = entry;
        }
        if (!next)
            break;
        // The clock shows the tick's own due time while it runs: a 50 ms timer scheduled by a tick
        // at 100 is due at 150, within the same advance if that reaches so far.
        now_ = next->due;
        next->due += next->interval;
        next->tick();
    }
    now_ = end;
}

std::size_t ManualTimerScheduler::validTimerCount() const
{
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry->valid; }));
}

} // namespace Sorvane::Platform
