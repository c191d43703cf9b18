/*
 * Runs a callback repeatedly from a GLib main loop. The timer handed out owns one reference to a
 * time-out source, while the source's callback data holds its own share of the tick state.
 * Dropping the timer marks that state invalid and destroys the source, yet a tick in progress can
 * still finish on its own share.
 */
#include "foundation/GLibTimerScheduler.h"

#include <glib.h>

#include <exception>

namespace Sorvane::Platform {

namespace {

struct TickState {
    std::function<void()> tick;
    bool valid = true;
};

class GLibTimer final : public RepeatingTimer {
public:
    GLibTimer(GMainContext* context, std::chrono::milliseconds interval, std::function<void()> tick)
        : state_(std::make_shared<TickState>(TickState{std::move(tick), true}))
    {
        // A negative count would wrap when cast to unsigned: -1 would become 4294967295 ms.
        auto ms = interval.count() < 0 ? 0 : interval.count();
        source_ = g_timeout_source_new(static_cast<guint>(ms));
        // The source gets its own heap-allocated shared_ptr, which GLib hands to release() when it
        // drops the callback data.
        g_source_set_callback(source_, &GLibTimer::onTick, new std::shared_ptr<TickState>(state_), &GLibTimer::release);
        g_source_attach(source_, context);
    }
    ~GLibTimer() override
    {
        // Destroying comes first: the context holds its own reference to an attached source, so
        // unref alone would leave it firing.
        invalidate();
        g_source_unref(source_);
    }

    void invalidate() noexcept override
    {
        if (state_->valid) {
            state_->valid = false;
            g_source_destroy(source_);
        }
    }
    bool isValid() const noexcept override { return state_->valid; }

private:
    static gboolean onTick(gpointer data)
    {
        // The tick may invalidate (or drop) its own timer: hold the state for the duration of the call.
        std::shared_ptr<TickState> state = *static_cast<std::shared_ptr<TickState>*>(data);
        if (!state->valid)
            return G_SOURCE_REMOVE;
        // Exceptions must not unwind through GLib's C frames; a failed tick is logged and the
        // timer keeps running.
        try {
            state->tick();
        } catch (const std::exception& error) {
            g_warning("[ui/timer] tick failed: %s", error.what());
        } catch (...) {
            g_warning("[ui/timer] tick failed");
        }
        // Read after the tick, which may have invalidated the timer.
        return state->valid ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    static void release(gpointer data) { delete static_cast<std::shared_ptr<TickState>*>(data); }

    std::shared_ptr<TickState> state_;
    GSource* source_;
};

} // namespace

GLibTimerScheduler::GLibTimerScheduler(GMainContext* context) noexcept : context_(context) {}

GLibTimerScheduler& GLibTimerScheduler::main()
{
    static GLibTimerScheduler scheduler(nullptr);
    return scheduler;
}

std::shared_ptr<RepeatingTimer> GLibTimerScheduler::scheduleRepeating(std::chrono::milliseconds interval,
                                                                      std::function<void()> tick)
{
    return std::make_shared<GLibTimer>(context_, interval, std::move(tick));
}

} // namespace Sorvane::Platform
