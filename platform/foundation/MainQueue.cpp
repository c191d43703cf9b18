/*
 * Collects callables under a mutex and runs them in order, either when drained by hand or from an
 * idle source on an attached GLib context. A post appends its item, makes sure one wakeup is
 * pending if there is a context, and rouses a waiting drainUntil(). Both routes end in the same
 * loop, which runs each item with the mutex released, so an item may itself post or drain.
 */
#include "foundation/MainQueue.h"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace Sorvane::Platform {

struct MainQueue::Impl {
    mutable std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> items;
    GMainContext* context = nullptr;
    bool wakeupPending = false;

    static gboolean onIdle(gpointer data)
    {
        auto* self = static_cast<std::shared_ptr<Impl>*>(data);
        {
            // Cleared before the items run, so a post arriving from here on schedules a new
            // source. Cleared afterwards, a post landing just after the loop found the queue empty
            // would get no wakeup.
            std::lock_guard lock((*self)->mutex);
            (*self)->wakeupPending = false;
        }
        (*self)->runAll();
        return G_SOURCE_REMOVE;
    }
    static void release(gpointer data) { delete static_cast<std::shared_ptr<Impl>*>(data); }

    // Called with the mutex held.
    void scheduleWakeup(const std::shared_ptr<Impl>& self)
    {
        if (context == nullptr || wakeupPending)
            return;
        wakeupPending = true;
        GSource* source = g_idle_source_new();
        // The source owns a heap copy of the shared pointer, so the state outlives the queue if
        // need be; release() deletes the copy when GLib drops the callback.
        g_source_set_callback(source, &Impl::onIdle, new std::shared_ptr<Impl>(self), &Impl::release);
        g_source_attach(source, context);
        g_source_unref(source);
    }

    std::size_t runAll()
    {
        std::size_t ran = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex);
                if (items.empty())
                    return ran;
                work = std::move(items.front());
                items.pop_front();
            }
            // An exception must not unwind through GLib's C frames or hold up later items. A
            // failed item still counts as run.
            try {
                work();
            } catch (const std::exception& error) {
                g_warning("[ui/mainqueue] work item failed: %s", error.what());
            } catch (...) {
                g_warning("[ui/mainqueue] work item failed");
            }
            ++ran;
        }
    }
};

MainQueue::MainQueue() : impl_(std::make_shared<Impl>()) {}

MainQueue::~MainQueue()
{
    std::lock_guard lock(impl_->mutex);
    impl_->items.clear();
    impl_->context = nullptr;
}

MainQueue& MainQueue::main()
{
    // Never deleted, so work posted during static destruction still finds a queue.
    static MainQueue* queue = [] {
        auto* made = new MainQueue();
        made->attach(nullptr);
        return made;
    }();
    return *queue;
}

void MainQueue::post(std::function<void()> work)
{
    if (!work)
        return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->items.push_back(std::move(work));
        impl_->scheduleWakeup(impl_);
    }
    impl_->posted.notify_all();
}

std::size_t MainQueue::drain()
{
    return impl_->runAll();
}

bool MainQueue::drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (done())
            return true;
        std::unique_lock lock(impl_->mutex);
        // The condition is tested before waiting, so a post made since the drain is not missed.
        // done() is asked again only after a post or at the deadline.
        if (!impl_->posted.wait_until(lock, deadline, [this] { return !impl_->items.empty(); })) {
            lock.unlock();
            drain();
            return done();
        }
    }
}

void MainQueue::attach(GMainContext* context)
{
    std::lock_guard lock(impl_->mutex);
    impl_->context = context != nullptr ? context : g_main_context_default();
    // Items posted while there was no context got no wakeup and need one now.
    if (!impl_->items.empty())
        impl_->scheduleWakeup(impl_);
}

std::size_t MainQueue::pendingCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->items.size();
}

} // namespace Sorvane::Platform
