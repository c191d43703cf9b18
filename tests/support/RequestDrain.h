#pragma once

// Lets a fake server's destructor wait for the requests its threads are still answering: Poco's HTTPServer
// closes its connections when stopped but does not wait for a handler that sleeps or streams. Handlers hold a
// Pass while they run and pause through it; a destructor calls stop, stops the server, then waits.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace SorvaneTest {

class RequestDrain {
public:
    class Pass {
    public:
        explicit Pass(RequestDrain& drain) : _drain(drain)
        {
            std::lock_guard lock(_drain._mutex);
            ++_drain._running;
        }
        ~Pass()
        {
            {
                std::lock_guard lock(_drain._mutex);
                --_drain._running;
            }
            _drain._changed.notify_all();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Pauses for the duration; true at once when the server is stopping.
        bool pause(std::chrono::milliseconds duration)
        {
            std::unique_lock lock(_drain._mutex);
            return _drain._changed.wait_for(lock, duration, [this] { return _drain._stopping; });
        }

    private:
        RequestDrain& _drain;
    };

    // Ends every pause, now and to come.
    void stop()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
    }
    // Waits until no handler runs.
    void wait()
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _running == 0; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _running = 0;
    bool _stopping = false;
};

} // namespace SorvaneTest
