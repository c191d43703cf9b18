/*
 * Drops shared references one at a time on a single thread, with the queue and both flags guarded
 * by one mutex. Callers wake that thread through one condition and wait for it to go idle through
 * the other.
 */
#include "service/ClientReaper.h"

#include <pthread.h>

namespace Sorvane::Service {

ClientReaper::ClientReaper() : _thread(&ClientReaper::run, this) {}

ClientReaper::~ClientReaper()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void ClientReaper::dispose(std::shared_ptr<void> object)
{
    if (!object)
        return;
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(object));
    }
    _wake.notify_one();
}

void ClientReaper::drain()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

void ClientReaper::run()
{
    pthread_setname_np(pthread_self(), "SorvaneReaper");
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        // Stopping takes effect on an empty queue, so the destructor's join also waits for objects
        // still queued.
        if (_queue.empty()) {
            if (_stopping)
                return;
            continue;
        }
        std::shared_ptr<void> object = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        // Unlocked so that a slow destructor does not block dispose; _busy keeps drain waiting
        // meanwhile.
        lock.unlock();
        object.reset();
        lock.lock();
        _busy = false;
        if (_queue.empty())
            _idle.notify_all();
    }
}

} // namespace Sorvane::Service
