#include "base/NotificationPosting.h"

#include "base/Logger.h"

#include <Poco/SingletonHolder.h>

namespace Sorvane::Notification {

namespace {

Poco::SingletonHolder<Poco::NotificationCenter>& centreHolder()
{
    static Poco::SingletonHolder<Poco::NotificationCenter> holder;
    return holder;
}

} // namespace

Poco::NotificationCenter& sharedNotificationCenter()
{
    return *centreHolder().get();
}

void addNotificationObserver(const Poco::AbstractObserver& observer)
{
    sharedNotificationCenter().addObserver(observer);
}

void removeNotificationObserver(const Poco::AbstractObserver& observer)
{
    sharedNotificationCenter().removeObserver(observer);
}

void postNotification(const Poco::AutoPtr<Poco::Notification>& notification, bool quiet)
{
    if (notification.isNull()) {
        logLine(LogError, "[sorvane/notification] %s", "Null notification not posted");
        return;
    }
    // The name is built only when the line will be written: the meters post many times a second.
    if (!quiet && (logMask() & LogNotification) != 0)
        logLine(LogNotification, "[sorvane/notification] %s", notification->name().c_str());
    // The centre takes its own reference for the post; this one keeps the object alive for its whole delivery.
    Poco::AutoPtr<Poco::Notification> held(notification);
    sharedNotificationCenter().postNotification(held);
}

} // namespace Sorvane::Notification
