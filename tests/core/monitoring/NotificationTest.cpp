/*
 * Checks the monitoring notifications in three respects: the name built from a fixed stem and the
 * client's srpid, what the payload accessors return, and how postNotification logs and delivers.
 * nameOf() covers the names without posting anything. The posting tests register Poco observers,
 * post, remove the observers, and then compare what arrived with the captured log lines. They wait
 * for nothing, so they depend on delivery being finished when postNotification returns.
 */
#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"

#include "LogCapture.h"
#include "StubMonitoringClient.h"

#include "base/Logger.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sorvane::Notification;
using SorvaneTest::StubMonitoringClient;

namespace {

// Builds a notification of class N and returns just its name, so the object is gone before the
// caller compares. Arguments are forwarded, so a constructor that takes a reference gets the
// caller's own object and not a temporary copy.
template <class N, class... Args>
std::string nameOf(Args&&... args)
{
    // The AutoPtr takes over the reference that a new Poco notification starts with, so it is
    // released on return without a delete.
    Poco::AutoPtr<N> notification(new N(std::forward<Args>(args)...));
    return notification->name();
}

} // namespace

TEST(NotificationTest, EveryNameIsItsStemAndTheSrpid)
{
    using namespace Sorvane::Communication::Monitoring;
    // This srpid must come back as the (#5243171) at the end of each name in the table.
    StubMonitoringClient client(5243171);
    // The payload objects are named locals and not temporaries, because a notification may keep a
    // reference to what it is given, as the volume text does in PayloadsPointAtThePostersState.
    const std::string text = "-10.0 dB";
    const SpeakerFunctionState speakers;
    const MonitoringAudioStatus status;
    const MonitoringEntity entity;
    const std::vector<MonitoringEntity> entities;
    const std::vector<MonitoringOutput> outputs;
    const PresetTable table;
    const DownmixList downmixes;
    StubMonitoringClient* c = &client;

    // Stems as observers and log readers know them, misspellings and kept "Notification" suffixes included.
    const std::pair<std::string, std::string> rows[] = {
        {nameOf<MonitoringVolumeChangeNotification>(-10.0f, text, c), "MonitoringVolumeChange"},
        {nameOf<MonitoringMuteChangeNotification>(true, c), "MonitoringMuteChange"},
        {nameOf<MonitoringDimChangeNotification>(true, c), "MonitoringDimChange"},
        {nameOf<MonitoringBypassChangeNotification>(true, c), "MonitoringBypassChange"},
        {nameOf<MonitoringVolumeDisplayMaxChangeNotification>(0.0f, c), "MonitoringVolumeDisplayMaxChange"},
        {nameOf<MonitoringVolumeRecallReferenceChangeNotification>(0.0f, c), "MonitoringVolumeRecallReferenceChange"},
        {nameOf<MonitoringDimLevelChangeNotification>(-20.0f, text, c), "MonitoringDimLevelChange"},
        {nameOf<MonitoringAudioStatusChangeNotification>(status, c), "MonitoringAudioStatusChangeNotification"},
        {nameOf<MonitoringCodecLabelChangeNotification>("AC3", c), "MonitoringCodecLabelChangeNotification"},
        {nameOf<MonitoringUpmixerLabelChangeNotification>("Up", c), "MonitoringUpmixerLabelChangeNotification"},
        {nameOf<MonitoringListeningFormatChangeNotification>(7, c), "MonitoringListeningFormatChangeNotification"},
        {nameOf<MonitoringIMAXEngagedChangeNotification>(true, c), "MonitoringIMAXEngagedChange"},
        {nameOf<MonitoringPresetsChangeNotification>(table, c), "MonitoringPresetsChange"},
        {nameOf<MonitoringCurrentPresetChangeNotification>(1, text, false, c), "MonitoringCurrentPresetChange"},
        {nameOf<MonitoringProfilesChangeNotification>(table, c), "MonitoringProfilesChange"},
        {nameOf<MonitoringCurrentProfileChangeNotification>(1, text, c), "MonitoringCurrentProfileChange"},
        {nameOf<MonitoringSnaphotChangeNotification>(table, c), "MonitoringSnaphotChange"},
        {nameOf<MonitoringCurrentSnapshotChangeNotification>(1, text, c), "MonitoringCurrentSnapshotChange"},
        {nameOf<MonitoringSetupSourcesChangeNotification>(entities, c), "MonitoringSetupSourcesChange"},
        {nameOf<MonitoringSetupSpeakerSetChangeNotification>(entities, c), "MonitoringSetupSpeakerSetChange"},
        {nameOf<MonitoringSetupOutputsChangeNotification>(outputs, c), "MonitoringSetupOutputsChange"},
        {nameOf<MonitoringOutputChangeNotification>(outputs, c), "MonitoringOutputChange"},
        {nameOf<MonitoringSelectedMainDestinationChangeNotification>(entity, c), "MonitoringSelectedMainDestinationChange"},
        {nameOf<MonitoringSelectedSpeakerSetChangeNotification>(0, text, c), "MonitoringSelectedSpeakerSetChange"},
        {nameOf<MonitoringSpeakerFunctionChangeNotification>(speakers, c), "MonitoringSpeakerFunctionChangeNotification"},
        {nameOf<MonitoringSelectedMainSourceChangeNotification>(entities, c), "MonitoringSelectedMainSourceChange"},
        {nameOf<MonitoringMainSourceSelectModeChangeNotification>(true, c), "MonitoringMainSourceSelectModeChange"},
        {nameOf<MonitoringTalkbackChangeNotification>(true, c), "MonitoringTalkbackChange"},
        {nameOf<MonitoringTalkbackLevelChangeNotification>(0.0f, text, c), "MonitoringTalkbackLevelChange"},
        {nameOf<MonitoringTalkback2ChangeNotification>(true, c), "MonitoringTalkback2Change"},
        {nameOf<MonitoringTalkback2LevelChangeNotification>(0.0f, text, c), "MonitoringTalkback2LevelChange"},
        {nameOf<MonitoringListenbackChangeNotification>(true, c), "MonitoringListenbackChange"},
        {nameOf<MonitoringListenbackEnableChangeNotification>(true, c), "MonitoringListenbackEnableChange"},
        {nameOf<MonitoringListenbackLevelChangeNotification>(0.0f, text, c), "MonitoringListenbackLevelChange"},
        {nameOf<MonitoringListenback2EnableChangeNotification>(true, c), "MonitoringListenback2EnableChange"},
        {nameOf<MonitoringListenback2LevelChangeNotification>(0.0f, text, c), "MonitoringListenback2LevelChange"},
        {nameOf<MonitoringPhoneVolumeChangeNotification>(0.0f, text, c), "MonitoringPhoneVolumeChange"},
        {nameOf<MonitoringPhoneMuteChangeNotification>(true, c), "MonitoringPhoneMuteChange"},
        {nameOf<MonitoringSelectedPhoneSourceChangeNotification>(2, c), "MonitoringSelectedPhoneSourceChange"},
        {nameOf<MonitoringAESInsertChangeNotification>(true, c), "MonitoringAESInsertChange"},
        {nameOf<MonitoringAFLInputChangeNotification>(true, c), "MonitoringAFLInputChange"},
        {nameOf<MonitoringBassManagementChangeNotification>(true, c), "MonitoringBassManagementChange"},
        {nameOf<MonitoringDRCEnableChangeNotification>(true, c), "MonitoringDRCEnableChange"},
        {nameOf<MonitoringDownmixAvailableChangeNotification>(downmixes, c), "MonitoringDownmixAvailableChange"},
        {nameOf<MonitoringDownmixCurrentChangeNotification>(downmixes, c), "MonitoringDownmixCurrentChange"},
        {nameOf<MonitoringOutputAvidChangeNotification>(outputs, c), "MonitoringOutputAvidChange"},
        {nameOf<MonitoringOutputAvidSourcesSelectionChangeNotification>(outputs, c),
         "MonitoringOutputAvidSourcesSelectionChange"},
        {nameOf<MonitoringOutputAvidGainChangeNotification>(0, 0.0f, text, c), "MonitoringOutputAvidGainChange"},
        {nameOf<MonitoringPowermateRemotePreferencesChangeNotification>(1, 2, c),
         "MonitoringPowermateRemotePreferencesChange"},
    };
    // Pins the size of the table: the loop below checks just the rows that are there, so a lost
    // row would otherwise go unnoticed.
    EXPECT_EQ(std::size(rows), 49u);
    // The whole name is compared, with one space before the bracket: MonitoringMuteChange becomes
    // "MonitoringMuteChange (#5243171)".
    for (const auto& [name, stem] : rows)
        EXPECT_EQ(name, stem + " (#5243171)");

    // A client that has not learnt its srpid yet, and the one member that carries no client.
    StubMonitoringClient fresh(0);
    // An srpid of 0 is printed as (#0) and not left out, whereas the class on the next line, which
    // is given no client, has no suffix at all.
    EXPECT_EQ(nameOf<MonitoringMuteChangeNotification>(true, &fresh), "MonitoringMuteChange (#0)");
    EXPECT_EQ(nameOf<MonitoringSpeakerSetAvidChangeNotification>(2), "MonitoringSpeakerSetAvidChange");
}

TEST(NotificationTest, PayloadsPointAtThePostersState)
{
    using namespace Sorvane::Communication::Monitoring;
    StubMonitoringClient client(1);
    std::string text = "-20.0 dB";
    Poco::AutoPtr<MonitoringVolumeChangeNotification> volume(new MonitoringVolumeChangeNotification(-20.0f, text, &client));
    // Changed after the notification was built. The new text must show through text(), so the
    // class refers to the poster's string, and that string has to live for as long as text() is
    // read.
    text = "-19.0 dB";
    EXPECT_EQ(volume->text(), "-19.0 dB");
    // The number was taken by value and stays at -20.0 while the text has moved on to -19.0, so
    // the two can disagree once the poster changes its state.
    EXPECT_EQ(volume->volume(), -20.0f);
    // The same pointer must come back, so an observer can tell which client posted.
    EXPECT_EQ(volume->client(), &client);

    // Labels are copied: the poster keeps none.
    std::string label = "DTS";
    Poco::AutoPtr<MonitoringCodecLabelChangeNotification> codec(new MonitoringCodecLabelChangeNotification(label, &client));
    // If the class kept a reference here, as it does for the volume text, label() would now be
    // empty.
    label.clear();
    EXPECT_EQ(codec->label(), "DTS");

    // Index and gain get different values, so accessors that were mixed up would show.
    Poco::AutoPtr<MonitoringOutputAvidGainChangeNotification> gain(
        new MonitoringOutputAvidGainChangeNotification(3, -6.5f, text, &client));
    EXPECT_EQ(gain->index(), 3);
    EXPECT_EQ(gain->gain(), -6.5f);
}

namespace {

// Keeps the mute flags in order of arrival. onMute takes the AutoPtr by const reference, the
// signature that Poco::NObserver calls, and it uses no lock, so posting and reading must not
// overlap.
class Observer {
public:
    void onMute(const Poco::AutoPtr<MonitoringMuteChangeNotification>& n) { muted.push_back(n->isMuted()); }
    std::vector<bool> muted;
};

} // namespace

TEST(NotificationTest, PostingLogsUnlessQuietAndDeliversByClass)
{
    // Created before the first post, so that no line of this test is logged ahead of it.
    SorvaneTest::LogCapture log;

    StubMonitoringClient client(42);
    // Two receivers for the same class, so that delivery to the first one alone would show.
    Observer first;
    Observer second;
    // The observer object keeps a pointer to its target, so first and second must outlive the
    // registration.
    Poco::NObserver<Observer, MonitoringMuteChangeNotification> one(first, &Observer::onMute);
    Poco::NObserver<Observer, MonitoringMuteChangeNotification> two(second, &Observer::onMute);
    addNotificationObserver(one);
    addNotificationObserver(two);

    postNotification(new MonitoringMuteChangeNotification(true, &client));
    // The second argument makes the post quiet: the observers still get the false, but no log line
    // is written.
    postNotification(new MonitoringMuteChangeNotification(false, &client), true);
    // No observer takes this class: dropped, but still logged.
    postNotification(new MonitoringDimChangeNotification(true, &client));

    // Removed before the locals go out of scope; a registration left behind would let a later post
    // call into a destroyed Observer.
    removeNotificationObserver(one);
    removeNotificationObserver(two);

    // Both see true and then false, in posting order. The dim notification is of another class and
    // adds no entry.
    EXPECT_EQ(first.muted, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.muted, (std::vector<bool>{true, false}));
    // Three posts give two lines: the quiet one is absent, and the dim one is present though
    // nobody received it.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[sorvane/notification] MonitoringMuteChange (#42)",
                                                     "[sorvane/notification] MonitoringDimChange (#42)"}));
}

TEST(NotificationTest, NullNotificationIsLoggedAndDropped)
{
    SorvaneTest::LogCapture log;
    StubMonitoringClient client(7);
    Observer observer;
    Poco::NObserver<Observer, MonitoringMuteChangeNotification> one(observer, &Observer::onMute);
    addNotificationObserver(one);

    // An empty AutoPtr has no object to name or deliver, so postNotification must turn it away
    // itself. The caller sees no exception, and the log line is the one sign of it.
    EXPECT_NO_THROW(postNotification(Poco::AutoPtr<Poco::Notification>()));
    EXPECT_NO_THROW(postNotification(Poco::AutoPtr<Poco::Notification>(), true)) << "quiet does not hide the error";
    // The centre still delivers afterwards.
    postNotification(new MonitoringMuteChangeNotification(true, &client), true);
    // Ends the registration while the observer still lives, and before the results are read.
    removeNotificationObserver(one);

    // A single entry, from the last post: neither null notification reached the observer.
    EXPECT_EQ(observer.muted, std::vector<bool>{true});
    // Two lines for the two null posts and none for the last post, which was valid and quiet.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[sorvane/notification] Null notification not posted",
                                                     "[sorvane/notification] Null notification not posted"}));
}
