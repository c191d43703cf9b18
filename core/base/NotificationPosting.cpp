#include "base/NotificationPosting.h"

#include "base/Logger.h"

#include <Poco/SingletonHolder.h>

namespace Sorvane::Notification {

namespace {

Poco::SingletonHolder<TypedNotificationCenter>& centreHolder()
{
    static Poco::SingletonHolder<TypedNotificationCenter> holder;
    return holder;
}

} // namespace

TypedNotificationCenter& sharedNotificationCenter()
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
    // The centre takes its own reference, which keeps the object alive for its whole delivery.
    sharedNotificationCenter().postNotification(notification);
}

} // namespace Sorvane::Notification
