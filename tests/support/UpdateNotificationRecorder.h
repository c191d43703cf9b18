/*
 * Two Poco observers, one for command changes and one for cache sizes, feed lists guarded by one
 * mutex. A stored command change also wakes waitFor, while cache sizes are only collected. Tests
 * read copies of the lists, or the count of progress notifications.
 */
#pragma once

// Records the update-command notifications posted while it lives, from any thread, as "<display name> <status>"
// ("Download 2", "Upload 3" ...), plus the cache sizes posted.

#include "base/NotificationPosting.h"
#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include <Poco/NObserver.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace SorvaneTest {

class UpdateNotificationRecorder {
public:
    using Command = Sorvane::Notification::UpdateCommandChangeNotification;
    using Size = Sorvane::Notification::CacheSizeChangeNotification;

    // progress: keep status 3 too (left out by default: how often it comes depends on the transfer).
    explicit UpdateNotificationRecorder(bool progress = false)
        : _progress(progress), _command(*this, &UpdateNotificationRecorder::onCommand),
          _size(*this, &UpdateNotificationRecorder::onSize)
    {
        // Registration comes last: by now the lists and the mutex are constructed, and a
        // notification may arrive at once from another thread.
        Sorvane::Notification::addNotificationObserver(_command);
        Sorvane::Notification::addNotificationObserver(_size);
    }
    ~UpdateNotificationRecorder()
    {
        Sorvane::Notification::removeNotificationObserver(_command);
        Sorvane::Notification::removeNotificationObserver(_size);
    }
    UpdateNotificationRecorder(const UpdateNotificationRecorder&) = delete;
    UpdateNotificationRecorder& operator=(const UpdateNotificationRecorder&) = delete;

    std::vector<std::string> statuses() const
    {
        std::lock_guard lock(_mutex);
        return _statuses;
    }
    // Entry i belongs to line i of statuses, as onCommand adds to both under one lock.
    std::vector<std::int64_t> errorCodes() const
    {
        std::lock_guard lock(_mutex);
        return _errors;
    }
    std::vector<std::string> sizes() const
    {
        std::lock_guard lock(_mutex);
        return _sizes;
    }
    // Waits until a status line equal to text has been recorded.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
    {
        std::unique_lock lock(_mutex);
        // Earlier lines count too, so a text already recorded returns at once. With progress off,
        // a line for status 3 is never stored, and waiting for it runs into the time-out.
        return _changed.wait_for(lock, timeout, [&] {
            for (const auto& line : _statuses)
                if (line == text)
                    return true;
            return false;
        });
    }
    int progressCount() const
    {
        std::lock_guard lock(_mutex);
        return _progressCount;
    }

private:
    void onCommand(const Poco::AutoPtr<Command>& n)
    {
        {
            std::lock_guard lock(_mutex);
            if (n->status() == 3) {
                ++_progressCount;
                // Counted but not stored, and no waiter is woken. Statuses 2, 3, 3 and 200 leave
                // two lines and a progress count of 2; with progress on they leave four lines and
                // the same count.
                if (!_progress)
                    return;
            }
            _statuses.push_back(n->command()->displayName() + " " + std::to_string(n->status()));
            _errors.push_back(n->command()->errorCode());
        }
        _changed.notify_all();
    }
    void onSize(const Poco::AutoPtr<Size>& n)
    {
        std::lock_guard lock(_mutex);
        _sizes.push_back(n->displayText());
    }

    bool _progress;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _statuses;
    std::vector<std::int64_t> _errors;
    std::vector<std::string> _sizes;
    int _progressCount = 0;
    // Kept as members so that the destructor removes the very observers the constructor added.
    Poco::NObserver<UpdateNotificationRecorder, Command> _command;
    Poco::NObserver<UpdateNotificationRecorder, Size> _size;
};

} // namespace SorvaneTest
