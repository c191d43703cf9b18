#pragma once

// What the core hands a bridge test through its two callbacks: every service message and every log line, in the
// order they came, from whichever thread sent them.

#include "service/sorvane_core.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace SorvaneTest {

class CoreCallbacks {
public:
    using Texts = std::vector<std::string>;

    // Gives the core both callbacks.
    static void install()
    {
        core_set_log_sink(&onLog);
        core_set_service_callback(nullptr, &onMessage);
    }

    static Texts messages()
    {
        std::lock_guard lock(record().mutex);
        return record().messages;
    }
    static void clearMessages()
    {
        std::lock_guard lock(record().mutex);
        record().messages.clear();
    }
    // Waits until the messages so far satisfy `done`, which runs under the recorder's lock; false at the time-out.
    static bool waitForMessages(const std::function<bool(const Texts&)>& done, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(record().mutex);
        return record().changed.wait_for(lock, timeout, [&] { return done(record().messages); });
    }

    // Whether a log line holds the text.
    static bool logged(const std::string& text)
    {
        std::lock_guard lock(record().mutex);
        return std::any_of(record().logLines.begin(), record().logLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static bool loggedLine(const std::string& line)
    {
        std::lock_guard lock(record().mutex);
        return std::find(record().logLines.begin(), record().logLines.end(), line) != record().logLines.end();
    }

private:
    struct Record {
        std::mutex mutex;
        std::condition_variable changed;
        Texts messages;
        Texts logLines;
    };
    static Record& record()
    {
        static Record instance;
        return instance;
    }
    static void onMessage(void*, const char* json)
    {
        {
            std::lock_guard lock(record().mutex);
            record().messages.emplace_back(json);
        }
        record().changed.notify_all();
    }
    static void onLog(int, const char* text)
    {
        std::lock_guard lock(record().mutex);
        record().logLines.emplace_back(text);
    }
};

} // namespace SorvaneTest
