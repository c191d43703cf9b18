/*
 * Delivers each posted notification to the observers whose accepts() says yes, using a list cached
 * per dynamic class. One mutex guards the observer list and the cache; adding or removing an
 * observer clears the cache, and the next post of a class rebuilds its list.
 */
#include "base/TypedNotificationCenter.h"

namespace Sorvane::Notification {

void TypedNotificationCenter::addObserver(const Poco::AbstractObserver& observer)
{
    std::shared_ptr<Poco::AbstractObserver> copy(observer.clone());
    std::lock_guard<std::mutex> lock(_mutex);
    _observers.push_back(std::move(copy));
    _byClass.clear();
}

void TypedNotificationCenter::removeObserver(const Poco::AbstractObserver& observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _observers.begin(); it != _observers.end(); ++it) {
        if ((*it)->equals(observer)) {
            // A post that already holds its list skips a disabled observer.
            (*it)->disable();
            _observers.erase(it);
            _byClass.clear();
            return;
        }
    }
}

std::shared_ptr<const TypedNotificationCenter::Observers>
TypedNotificationCenter::observersOf(const Poco::Notification& notification)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const std::type_info* type = &typeid(notification);
    auto found = _byClass.find(type);
    if (found != _byClass.end())
        return found->second;
    auto accepting = std::make_shared<Observers>();
    // The answer for this one notification stands for its whole class until the cache is cleared,
    // so accepts() must depend on the class alone.
    for (const auto& observer : _observers)
        if (observer->accepts(const_cast<Poco::Notification*>(&notification)))
            accepting->push_back(observer);
    return _byClass.emplace(type, std::move(accepting)).first->second;
}

void TypedNotificationCenter::postNotification(Poco::Notification::Ptr notification)
{
    if (notification.isNull())
        return;
    // Holding the list keeps it and its observers alive even if a handler adds or removes
    // observers during the loop.
    const std::shared_ptr<const Observers> observers = observersOf(*notification);
    for (const auto& observer : *observers)
        observer->notify(notification.get());
}

std::size_t TypedNotificationCenter::countObservers() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _observers.size();
}

} // namespace Sorvane::Notification
