#include "service/BackupManagerStatusChangeNotification.h"
#include "service/DNSSDErrorChangeNotification.h"
#include "service/DNSSDMachineListChangeNotification.h"
#include "service/EuConStatusChangeNotification.h"
#include "service/MonitoringInitializationChangeNotification.h"
#include "service/USBRemoteConnexionChangeNotification.h"
#include "service/USBRemoteMIDIStatusChangeNotification.h"

#include "StubMonitoringClient.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using namespace Sorvane::Notification;

namespace {

TEST(ApplicationNotificationsTest, NamesAsTheLogShowsThem)
{
    SorvaneTest::StubMonitoringClient client{1234};
    const std::pair<Poco::AutoPtr<Poco::Notification>, std::string> cases[] = {
        {new EuConStatusChangeNotification(101, nullptr), "EuConStatusChange"},
        {new DNSSDMachineListChangeNotification({}), "DNSSDMachineListChange"},
        {new DNSSDErrorChangeNotification(-65537), "DNSSDErrorChangeNotification code -65537"},
        {new MonitoringInitializationChangeNotification(1, &client), "MonitoringInitializationChange code 1 (#1234)"},
        {new USBRemoteConnexionChangeNotification(102), "USBRemoteConnexionChange code 102"},
        {new USBRemoteMIDIStatusChangeNotification(100), "USBRemoteMIDIStatusChange"},
        {new BackupManagerStatusChangeNotification(4, 0.5f, "x"), "BackupManagerStatusChange code 4 (0.5)"},
    };
    for (const auto& [notification, name] : cases)
        EXPECT_EQ(notification->name(), name);
}

} // namespace
