#pragma once

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Sorvane::Communication::Hardware::EuCon {

// The one thread on which the unit's changes reach the surface. A monitoring client posts its notifications with
// its own state lock held, and the surface's handlers call that client with the processors' mutex held: handing
// the work from the posting thread to this one keeps the two locks from ever being waited for the other way round.
//
// Each work carries a key naming what it updates; a newer work of the same key replaces the one still waiting and
// goes last, so that a unit publishing faster than the surface follows leaves at most one work per key and the
// surface ends up as the unit's last state.
//
// Threads: post from any thread; stop and open from one owner thread, never from a job.
class EuConUpdateQueue {
public:
    using Work = std::function<void()>;
    // What a work updates: its owner and a tag, with a number for one of several alike (a bus).
    struct Key {
        const void* owner = nullptr;
        const char* tag = nullptr;
        int index = 0;
        bool operator==(const Key& other) const noexcept
        {
            return owner == other.owner && index == other.index &&
                   (tag == other.tag || (tag && other.tag && std::strcmp(tag, other.tag) == 0));
        }
    };

    EuConUpdateQueue() = default;
    ~EuConUpdateQueue();
    EuConUpdateQueue(const EuConUpdateQueue&) = delete;
    EuConUpdateQueue& operator=(const EuConUpdateQueue&) = delete;

    // Runs the work later, in order; dropped while the queue is stopped. The thread starts with the first work.
    void post(const Key& key, Work work);
    // Waits for the work in progress, drops the rest and refuses new work until `open`.
    void stop();
    void open();
    // Tests: waits until nothing is queued or running; false after the time-out.
    bool waitIdle(int timeoutMs);

private:
    void run();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::pair<Key, Work>> _work;
    bool _open = true;
    bool _running = false; // a job runs now
    std::thread _thread;
};

} // namespace Sorvane::Communication::Hardware::EuCon
