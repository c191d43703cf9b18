#pragma once

// The one process-wide notification centre through which every component publishes its events, and the
// poster every component uses. Delivery is synchronous, on the posting thread, to each observer that accepts the
// notification's class, in order of registration; observers may post again. Any thread may call these.

#include "base/TypedNotificationCenter.h"

#include <Poco/AbstractObserver.h>
#include <Poco/AutoPtr.h>
#include <Poco/Notification.h>

namespace Sorvane::Notification {

// Created on first use; lives until the process exits.
TypedNotificationCenter& sharedNotificationCenter();

void addNotificationObserver(const Poco::AbstractObserver& observer);
void removeNotificationObserver(const Poco::AbstractObserver& observer);

// Logs "[sorvane/notification] <name>" at level 4 unless quiet, then posts. A null notification is logged at
// level 1 and dropped.
void postNotification(const Poco::AutoPtr<Poco::Notification>& notification, bool quiet = false);

} // namespace Sorvane::Notification
