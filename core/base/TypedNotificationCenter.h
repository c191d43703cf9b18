#pragma once

// A notification centre that knows, for each class of notification posted, which observers accept it: those are
// found once (asking every observer) and kept until an observer comes or goes, so a post reaches its few observers
// without every other one locking and testing it. Observers run in the order they were added, on the posting
// thread, outside the centre's lock (they may post again); one removed while a post is under way is not called.
//
// Threads: any thread may add, remove and post.

#include <Poco/AbstractObserver.h>
#include <Poco/Notification.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Sorvane::Notification {

class TypedNotificationCenter {
public:
    TypedNotificationCenter() = default;
    TypedNotificationCenter(const TypedNotificationCenter&) = delete;
    TypedNotificationCenter& operator=(const TypedNotificationCenter&) = delete;

    // Keeps a copy of the observer (as Poco's centre does); removing takes the first one equal to it.
    void addObserver(const Poco::AbstractObserver& observer);
    void removeObserver(const Poco::AbstractObserver& observer);
    // Delivers to every observer that accepts the notification; an observer's exception ends the delivery and
    // leaves through this call.
    void postNotification(Poco::Notification::Ptr notification);

    std::size_t countObservers() const;

private:
    using Observers = std::vector<std::shared_ptr<Poco::AbstractObserver>>;

    std::shared_ptr<const Observers> observersOf(const Poco::Notification& notification);

    mutable std::mutex _mutex;
    Observers _observers;
    // By the notification's dynamic class; a class whose type information exists twice (one per shared object)
    // merely gets two entries.
    std::unordered_map<const std::type_info*, std::shared_ptr<const Observers>> _byClass;
};

} // namespace Sorvane::Notification
