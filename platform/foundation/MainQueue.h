#pragma once

#include <chrono>
#include <functional>
#include <memory>

typedef struct _GMainContext GMainContext;

namespace Sorvane::Platform {

// The user interface's main queue: work posted from any thread runs on the main thread, in posting order.
// Unattached (as made), nothing runs until the main thread calls drain(); attached to a GLib main context,
// the queue drains itself from that context's loop. post() may be called from any thread; everything else only
// from the main thread.
class MainQueue {
public:
    MainQueue();
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // The process-wide queue of the application, attached to GLib's default main context.
    static MainQueue& main();

    void post(std::function<void()> work);

    // Runs queued work, including work posted by it, until the queue is empty; returns how many items ran.
    std::size_t drain();

    // Drains, waiting for posts from other threads, until done() holds or the time-out passes.
    bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // From now on the queue drains from the loop of the context (null: the default context).
    void attach(GMainContext* context = nullptr);

    std::size_t pendingCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Sorvane::Platform
