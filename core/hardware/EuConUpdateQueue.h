#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Sorvane::Communication::Hardware::EuCon {

// The one thread on which the unit's changes reach the surface. A monitoring client posts its notifications with
// its own state lock held, and the surface's handlers call that client with the processors' mutex held: handing
// the work from the posting thread to this one keeps the two locks from ever being waited for the other way round.
//
// Threads: post from any thread; stop and open from one owner thread, never from a job.
class EuConUpdateQueue {
public:
    using Work = std::function<void()>;

    EuConUpdateQueue() = default;
    ~EuConUpdateQueue();
    EuConUpdateQueue(const EuConUpdateQueue&) = delete;
    EuConUpdateQueue& operator=(const EuConUpdateQueue&) = delete;

    // Runs the work later, in order; dropped while the queue is stopped. The thread starts with the first work.
    void post(Work work);
    // Waits for the work in progress, drops the rest and refuses new work until `open`.
    void stop();
    void open();
    // Tests: waits until nothing is queued or running; false after the time-out.
    bool waitIdle(int timeoutMs);

private:
    void run();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Work> _work;
    bool _open = true;
    bool _running = false; // a job runs now
    std::thread _thread;
};

} // namespace Sorvane::Communication::Hardware::EuCon
