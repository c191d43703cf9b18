/*
 * Checks repeating timers on two schedulers: one whose time moves only when the test advances it,
 * and one driven by a GLib main context in real time. The first allows exact tick counts; the
 * second is checked by running the context until enough ticks have come, with another timer
 * showing that time passed while a stopped one stayed silent.
 */
#include "foundation/GLibTimerScheduler.h"
#include "foundation/ManualTimerScheduler.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace Sorvane::Platform;
using namespace std::chrono_literals;

TEST(ManualTimerScheduler, FiresEachDueTickAndStopsOnInvalidate)
{
    ManualTimerScheduler timers;
    int ticks = 0;
    auto timer = timers.scheduleRepeating(1000ms, [&] { ++ticks; });
    timers.advance(999ms);
    EXPECT_EQ(ticks, 0);
    timers.advance(1ms);
    EXPECT_EQ(ticks, 1);
    // Time goes from 1000 ms to 3500 ms and passes 2000 and 3000, so one call fires two ticks and
    // the count goes from 1 to 3.
    timers.advance(2500ms);
    EXPECT_EQ(ticks, 3);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    timers.advance(5000ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timers.validTimerCount(), 0u);
}

TEST(ManualTimerScheduler, TickMayInvalidateItsOwnTimer)
{
    ManualTimerScheduler timers;
    int ticks = 0;
    // Declared before the callback that captures it by reference; it is assigned by the time
    // advance() runs the first tick.
    std::shared_ptr<RepeatingTimer> timer;
    timer = timers.scheduleRepeating(10ms, [&] {
        ++ticks;
        timer->invalidate();
    });
    timers.advance(100ms);
    EXPECT_EQ(ticks, 1);
}

namespace {

// Runs the context until the condition holds or two seconds of wall time pass.
template <class F>
bool iterateUntil(GMainContext* context, F done)
{
    auto deadline = std::chrono::steady_clock::now() + 2s;
    // TRUE makes an iteration wait for an event, and the deadline is looked at only between
    // iterations. The context therefore needs a live timer, or the wait would not end.
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(context, TRUE);
    return done();
}

} // namespace

TEST(GLibTimerScheduler, RepeatsOnItsContextUntilInvalidated)
{
    GMainContext* context = g_main_context_new();
    {
        GLibTimerScheduler timers(context);
        int ticks = 0;
        auto timer = timers.scheduleRepeating(5ms, [&] { ++ticks; });
        ASSERT_TRUE(iterateUntil(context, [&] { return ticks >= 3; }));
        timer->invalidate();
        int stopped = ticks;
        auto probe = timers.scheduleRepeating(20ms, [] {});
        int probeTicks = 0;
        auto counter = timers.scheduleRepeating(20ms, [&] { ++probeTicks; });
        // Two ticks of 20 ms span about eight periods of the stopped 5 ms timer, enough for a
        // stray tick to show.
        ASSERT_TRUE(iterateUntil(context, [&] { return probeTicks >= 2; }));
        EXPECT_EQ(ticks, stopped);
    }
    g_main_context_unref(context);
}

TEST(GLibTimerScheduler, DroppingTheLastHandleStopsTheTimer)
{
    GMainContext* context = g_main_context_new();
    {
        GLibTimerScheduler timers(context);
        int ticks = 0, other = 0;
        auto timer = timers.scheduleRepeating(5ms, [&] { ++ticks; });
        // Dropped before the context has run at all, so not even a first tick is allowed.
        timer.reset();
        auto keep = timers.scheduleRepeating(5ms, [&] { ++other; });
        ASSERT_TRUE(iterateUntil(context, [&] { return other >= 3; }));
        EXPECT_EQ(ticks, 0);
    }
    g_main_context_unref(context);
}
