/*
 * The constructor saves the log mask, sets its own and installs a static sink, which appends each
 * line it receives to one process-wide store under a mutex. The query methods read that store
 * under the same mutex, and the destructor puts the saved mask back and removes the sink.
 */
#pragma once

// Captures the log lines written, from any thread, while it lives; the mask before it comes back after.

#include "base/Logger.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace SorvaneTest {

// The sink is a plain function with no object behind it, so the lines sit in function-local
// statics. Two captures alive at once would share them, and the first one destroyed would remove
// the sink for both.
class LogCapture {
public:
    explicit LogCapture(unsigned mask = 0xFF) : _previousMask(Sorvane::logMask())
    {
        Sorvane::setLogMaskForTesting(mask);
        Sorvane::setLogSink(&LogCapture::sink);
        clear(); // the banner that installing a sink prints
    }
    ~LogCapture()
    {
        Sorvane::setLogMaskForTesting(_previousMask);
        Sorvane::setLogSink(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void clear()
    {
        std::lock_guard guard(mutex());
        store().clear();
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard guard(mutex());
        return store();
    }
    // Counts whole lines equal to the text, unlike contains, which accepts a part of a line.
    int count(const std::string& line) const
    {
        std::lock_guard guard(mutex());
        return static_cast<int>(std::count(store().begin(), store().end(), line));
    }
    bool logged(const std::string& line) const { return count(line) > 0; }
    bool contains(const std::string& text) const
    {
        std::lock_guard guard(mutex());
        return std::any_of(store().begin(), store().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool startsWith(const std::string& prefix) const
    {
        std::lock_guard guard(mutex());
        // A backward search from position 0 can match only at the line's start; an empty prefix
        // matches any stored line.
        return std::any_of(store().begin(), store().end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& store()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void sink(int, const char* text)
    {
        std::lock_guard guard(mutex());
        store().emplace_back(text);
    }

    unsigned _previousMask;
};

} // namespace SorvaneTest
