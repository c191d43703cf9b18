#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Sorvane::Service {

// Drops the owner's references to ended clients on a thread of its own. A client reports its end on its reactor
// thread, and deleting it there would join that thread from itself; here the delete joins it from outside, after
// the report has returned. Whoever still holds a reference (a bridge call in progress) keeps the client alive
// until it lets go.
// Threads: dispose and drain from any thread except the reaper's own; the destructor drains first.
class ClientReaper {
public:
    ClientReaper();
    ~ClientReaper();
    ClientReaper(const ClientReaper&) = delete;
    ClientReaper& operator=(const ClientReaper&) = delete;

    void dispose(std::shared_ptr<void> object);
    // Returns once every object disposed before the call has been dropped.
    void drain();

private:
    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::shared_ptr<void>> _queue;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace Sorvane::Service
