/*
 * Runs labelled jobs on background threads, either one thread per job or one lazily started worker
 * fed from a queue. A single mutex guards the queue, the thread list and the count of unfinished
 * jobs; one condition variable serves both the worker and waitUntilIdle(), which is why every
 * change notifies all waiters. Jobs run with the mutex released.
 */
#include "foundation/ServiceThreads.h"

#include <glib.h>
#include <pthread.h>

#include <exception>

namespace Sorvane::Platform {

namespace {

thread_local std::string t_label;

void nameThisThread(const std::string& label)
{
    // Linux refuses a longer name outright instead of cutting it: "software-download" becomes
    // "software-downlo".
    std::string name = label.substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace

ServiceThreads::ServiceThreads() = default;

ServiceThreads::~ServiceThreads()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (serialWorker_.joinable())
        serialWorker_.join();
    // Joined without the mutex, because each thread must take it to mark itself finished.
    for (auto& single : singles_) {
        if (single.thread.joinable())
            single.thread.join();
    }
}

const std::string& ServiceThreads::currentLabel() noexcept
{
    return t_label;
}

void ServiceThreads::execute(Job& job) noexcept
{
    t_label = job.label;
    nameThisThread(job.label);
    g_debug("[ui/thread] %s", job.label.c_str());
    try {
        job.work();
    } catch (const std::exception& error) {
        g_warning("[ui/thread] %s failed: %s", job.label.c_str(), error.what());
    } catch (...) {
        g_warning("[ui/thread] %s failed", job.label.c_str());
    }
    // The serial worker goes on to other jobs, so the label must not linger between them.
    t_label.clear();
}

void ServiceThreads::run(std::string label, std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    // Finished threads stay in the list until the next run() or the destructor joins them.
    reapFinished();
    if (stopping_)
        return;
    ++busy_;
    auto& single = singles_.emplace_back();
    // A list never moves its elements, so this pointer holds while other threads are added or
    // erased.
    Single* slot = &single;
    single.thread = std::thread([this, slot, job = Job{std::move(label), std::move(work)}]() mutable {
        execute(job);
        {
            // run() holds the mutex until the thread object is stored, so even an instant job
            // cannot be marked finished, and then joined, before that.
            std::lock_guard done(mutex_);
            slot->finished = true;
            --busy_;
        }
        changed_.notify_all();
    });
}

void ServiceThreads::runSerial(std::string label, std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        ++busy_;
        serialJobs_.push_back(Job{std::move(label), std::move(work)});
        if (!serialWorker_.joinable())
            serialWorker_ = std::thread([this] { serialLoop(); });
    }
    changed_.notify_all();
}

void ServiceThreads::serialLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !serialJobs_.empty(); });
            // Queued work still runs when the owner goes away: a disconnect must not be lost.
            if (serialJobs_.empty())
                return;
            job = std::move(serialJobs_.front());
            serialJobs_.pop_front();
        }
        execute(job);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        changed_.notify_all();
    }
}

// Called with the mutex held. Joining here is brief: a finished thread has released the mutex for
// the last time and has only its notification left.
void ServiceThreads::reapFinished()
{
    for (auto it = singles_.begin(); it != singles_.end();) {
        if (it->finished) {
            it->thread.join();
            it = singles_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ServiceThreads::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return busy_ == 0; });
}

} // namespace Sorvane::Platform
