/*
 * Checks the names that notifications give themselves and how postNotification logs and delivers
 * them. The first test builds notifications and compares their names, which end in the client's
 * srpid where a client is given. The second registers two observers, posts three notifications and
 * compares what the observers and a capturing log sink received.
 */
#include "network/MonitoringChangeNotifications.h"
#include "network/NotificationPosting.h"

#include "StubMonitoringClient.h"

#include "service/Logger.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sorvane::Notification;
using SorvaneTest::StubMonitoringClient;

namespace {

// Global because the log sink is a plain function and has no object to write to.
std::vector<std::string> g_lines;

void captureSink(int, const char* text)
{
    g_lines.emplace_back(text);
}

// The AutoPtr takes over the reference that new creates, so the notification is released on
// return. The name is returned by value and outlives it.
template <class N, class... Args>
std::string nameOf(Args&&... args)
{
    Poco::AutoPtr<N> notification(new N(std::forward<Args>(args)...));
    return notification->name();
}

} // namespace

TEST(NotificationTest, NamesCarryStemAndSrpid)
{
    StubMonitoringClient client(5242881);
    // A client with srpid 0 still gets a suffix, "(#0)"; it is not left out.
    StubMonitoringClient fresh(0);
    const std::string text = "-10.0 dB";
    // Default values are enough here, as the names do not depend on the content.
    const Sorvane::Communication::Monitoring::SpeakerFunctionState speakers;
    const Sorvane::Communication::Monitoring::MonitoringAudioStatus status;
    const Sorvane::Communication::Monitoring::MonitoringEntity entity;
    const Sorvane::Communication::Monitoring::PresetTable snapshots;

    EXPECT_EQ(nameOf<MonitoringVolumeChangeNotification>(-10.0f, text, &client), "MonitoringVolumeChange (#5242881)");
    EXPECT_EQ(nameOf<MonitoringMuteChangeNotification>(true, &fresh), "MonitoringMuteChange (#0)");
    // These stems keep their trailing "Notification".
    EXPECT_EQ(nameOf<MonitoringAudioStatusChangeNotification>(status, &client),
              "MonitoringAudioStatusChangeNotification (#5242881)");
    EXPECT_EQ(nameOf<MonitoringCodecLabelChangeNotification>("AC3", &client),
              "MonitoringCodecLabelChangeNotification (#5242881)");
    EXPECT_EQ(nameOf<MonitoringUpmixerLabelChangeNotification>("Up", &client),
              "MonitoringUpmixerLabelChangeNotification (#5242881)");
    EXPECT_EQ(nameOf<MonitoringListeningFormatChangeNotification>(7, &client),
              "MonitoringListeningFormatChangeNotification (#5242881)");
    EXPECT_EQ(nameOf<MonitoringSpeakerFunctionChangeNotification>(speakers, &client),
              "MonitoringSpeakerFunctionChangeNotification (#5242881)");
    EXPECT_EQ(nameOf<MonitoringSelectedMainDestinationChangeNotification>(entity, &client),
              "MonitoringSelectedMainDestinationChange (#5242881)");
    // The misspelt stem is what observers and logs know.
    EXPECT_EQ(nameOf<MonitoringSnaphotChangeNotification>(snapshots, &client),
              "MonitoringSnaphotChange (#5242881)");
    // This class takes no client, so its name has no srpid suffix.
    EXPECT_EQ(nameOf<MonitoringSpeakerSetAvidChangeNotification>(2), "MonitoringSpeakerSetAvidChange");
}

namespace {

class Observer {
public:
    // The parameter type selects what arrives here: a dim notification does not reach this method.
    void onMute(const Poco::AutoPtr<MonitoringMuteChangeNotification>& n) { muted.push_back(n->isMuted()); }
    std::vector<bool> muted;
};

} // namespace

TEST(NotificationTest, PostingLogsUnlessQuietAndDeliversByClass)
{
    Sorvane::setLogSink(captureSink);
    // Sets the low eight mask bits, so the captured lines do not depend on the mask the process
    // started with.
    Sorvane::setLogMaskForTesting(0xFF);
    // Global state: lines from an earlier run of this test would spoil the comparison.
    g_lines.clear();

    StubMonitoringClient client(42);
    Observer first;
    Observer second;
    // The observers refer to the local objects first and second, so they have to be removed before
    // the test returns.
    Poco::NObserver<Observer, MonitoringMuteChangeNotification> one(first, &Observer::onMute);
    Poco::NObserver<Observer, MonitoringMuteChangeNotification> two(second, &Observer::onMute);
    addNotificationObserver(one);
    addNotificationObserver(two);

    postNotification(new MonitoringMuteChangeNotification(true, &client));
    // The second argument makes the post quiet: both observers get it, but no line is logged.
    postNotification(new MonitoringMuteChangeNotification(false, &client), true);
    // No observer takes this class: dropped, but still logged.
    postNotification(new MonitoringDimChangeNotification(true, &client));

    removeNotificationObserver(one);
    removeNotificationObserver(two);
    Sorvane::setLogMaskForTesting(Sorvane::parseLogMask(nullptr));
    // Detaches the sink, so lines logged by later tests do not end up in g_lines.
    Sorvane::setLogSink(nullptr);

    // Read straight after posting, without a wait, so postNotification has to deliver before it
    // returns.
    EXPECT_EQ(first.muted, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.muted, (std::vector<bool>{true, false}));
    EXPECT_EQ(g_lines, (std::vector<std::string>{"[sorvane/notification] MonitoringMuteChange (#42)",
                                                 "[sorvane/notification] MonitoringDimChange (#42)"}));
}
