#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace Sorvane::Platform {

// Background work under a label. run() starts a thread of its own per item; runSerial() hands the item to one
// worker that runs such items one after the other in submission order, so that (say) a disconnect never
// overtakes the connect before it. Every item's full label is logged and readable on its thread through
// currentLabel(); the thread's system name holds the label's first 15 bytes, all Linux keeps.
// run(), runSerial() and waitUntilIdle() may be called from any thread but not from an item; the destructor
// (on the owner's thread) waits for every item to end.
class ServiceThreads {
public:
    ServiceThreads();
    ~ServiceThreads();
    ServiceThreads(const ServiceThreads&) = delete;
    ServiceThreads& operator=(const ServiceThreads&) = delete;

    void run(std::string label, std::function<void()> work);
    void runSerial(std::string label, std::function<void()> work);

    // Waits until no item is queued or running.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

    // The label of the item running on the calling thread; empty outside items.
    static const std::string& currentLabel() noexcept;

private:
    struct Job {
        std::string label;
        std::function<void()> work;
    };
    static void execute(Job& job) noexcept;
    void serialLoop();
    void reapFinished();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> serialJobs_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::thread serialWorker_;
    struct Single {
        std::thread thread;
        bool finished = false;
    };
    std::list<Single> singles_;
};

} // namespace Sorvane::Platform
