#include "hardware/EuConUpdateQueue.h"

#include "base/Logger.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace Sorvane::Communication::Hardware::EuCon {

EuConUpdateQueue::~EuConUpdateQueue()
{
    stop();
}

void EuConUpdateQueue::post(const Key& key, Work work)
{
    std::lock_guard lock(_mutex);
    if (!_open)
        return;
    const auto waiting =
        std::find_if(_work.begin(), _work.end(), [&](const auto& entry) { return entry.first == key; });
    if (waiting != _work.end())
        _work.erase(waiting);
    _work.emplace_back(key, std::move(work));
    if (!_thread.joinable())
        _thread = std::thread(&EuConUpdateQueue::run, this);
    _changed.notify_all();
}

void EuConUpdateQueue::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(_mutex);
        _open = false;
        _work.clear();
        thread = std::move(_thread);
        _changed.notify_all();
    }
    if (thread.joinable())
        thread.join();
}

void EuConUpdateQueue::open()
{
    std::lock_guard lock(_mutex);
    _open = true;
}

bool EuConUpdateQueue::waitIdle(int timeoutMs)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _work.empty() && !_running; });
}

void EuConUpdateQueue::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return !_open || !_work.empty(); });
        if (!_open)
            return;
        Work work = std::move(_work.front().second);
        _work.pop_front();
        _running = true;
        lock.unlock();
        try {
            work();
        } catch (const std::exception& e) {
            logLine(LogError, "[hardware/eucon] Surface update failed: %s", e.what());
        } catch (...) {
            logLine(LogError, "[hardware/eucon] Surface update failed: unknown exception");
        }
        lock.lock();
        _running = false;
        _changed.notify_all();
    }
}

} // namespace Sorvane::Communication::Hardware::EuCon
