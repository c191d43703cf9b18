#pragma once

// Polling waits for the client tests, whose clients report on threads of their own.

#include <dirent.h>

#include <chrono>
#include <functional>
#include <thread>

namespace SorvaneTest {

// Polls condition until it holds or timeout has passed; true when it held.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The threads this process runs now, to see that a client leaves none behind.
inline int threadCount()
{
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++n;
        ::closedir(dir);
    }
    return n;
}

} // namespace SorvaneTest
