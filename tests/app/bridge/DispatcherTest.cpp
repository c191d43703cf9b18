/*
 * Feeds JSON texts to the proxy as the core would send them and checks which unit or proxy
 * property they change. State messages find their unit by srpid, the initialization message by its
 * socket identifier, and discovery lists wait for the scan timer before they are published. Tests
 * on lists therefore start a scan and advance the fake timers by hand. Update checks that a
 * message sets off run on service threads and are awaited on the fake core.
 */
#include "ProxyFixture.h"

#include <functional>

using namespace Sorvane::App;
using Sorvane::App::Testing::ProxyFixture;

using DispatcherTest = ProxyFixture;

// Table test: a row pairs one message with a predicate on the connected unit. connectedUnit(5) is
// asked for again in each row and the subscription lives for one row, so the change count belongs
// to that row's message alone.
TEST_F(DispatcherTest, EachMessageReachesItsUnitAndTellsTheProxysSubscribers)
{
    struct Row {
        const char* json;
        std::function<bool(const Machine&)> holds;
    };
    const Row rows[] = {
        {R"({"key":"codecLabel","srpid":5,"value":"PCM"})", [](const Machine& m) { return m.currentCodec.get() == "PCM"; }},
        {R"({"key":"upmixerLabel","srpid":5,"value":"NONE"})", [](const Machine& m) { return m.currentUpmixer.get() == "NONE"; }},
        {R"({"key":"listeningFormat","srpid":5,"value":3})", [](const Machine& m) { return m.currentListeningFormatId.get() == 3; }},
        {R"({"key":"isMuted","srpid":5,"value":true})", [](const Machine& m) { return m.isMuted.get(); }},
        {R"({"key":"isDimed","srpid":5,"value":true})", [](const Machine& m) { return m.isDimed.get(); }},
        {R"({"key":"isBypassed","srpid":5,"value":true})", [](const Machine& m) { return m.isBypassed.get(); }},
        {R"({"key":"IMAXEngaged","srpid":5,"value":true})", [](const Machine& m) { return m.IMAXEngaged.get(); }},
        {R"({"key":"isTalkback","srpid":5,"value":true})", [](const Machine& m) { return m.isTalkback.get(); }},
        {R"({"key":"isTalkback2","srpid":5,"value":true})", [](const Machine& m) { return m.isTalkback2.get(); }},
        {R"({"key":"volume","srpid":5,"value":-20,"displayValue":"-20.0 dB"})",
         [](const Machine& m) { return m.volume.get() == -20.0f && m.displayVolume.get() == "-20.0 dB"; }},
        {R"({"key":"volumeMax","srpid":5,"value":6,"displayValue":"ignored"})", [](const Machine& m) { return m.maxVolume.get() == 6.0f; }},
        {R"({"key":"volumeRecallReference","srpid":5,"value":-12.5})",
         [](const Machine& m) { return m.volumeRecallReference.get() == -12.5f; }},
        {R"({"key":"audioStatus","srpid":5,"master":true,"syncError":false,"samplingRate":48000})",
         [](const Machine& m) {
             return m.clockMode.get() == "Master" && m.clockStatus.get() == "Not Locked" && m.samplingRate.get() == 48000;
         }},
        {R"({"key":"audioStatus","srpid":5,"master":false,"syncError":true,"samplingRate":44100})",
         [](const Machine& m) { return m.clockMode.get() == "Slave" && m.clockStatus.get() == "Locked"; }},
        {R"({"key":"presets","srpid":5,"values":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})",
         [](const Machine& m) { return m.presets.get() == std::vector<KeyValueObject>{{1, "A"}, {2, "B"}}; }},
        {R"({"key":"profiles","srpid":5,"values":[{"id":3,"name":"C"}]})",
         [](const Machine& m) { return m.profils.get() == std::vector<KeyValueObject>{{3, "C"}}; }},
        {R"({"key":"speakersSets","srpid":5,"values":[{"id":4,"name":"D"}]})",
         [](const Machine& m) { return m.speakersSets.get() == std::vector<KeyValueObject>{{4, "D"}}; }},
        {R"({"key":"listeningFormats","srpid":5,"values":[{"id":0,"name":"Auto"}]})",
         [](const Machine& m) { return m.listeningFormats.get() == std::vector<UnsignedKeyValueObject>{{0, "Auto"}}; }},
        {R"({"key":"currentProfil","srpid":5,"id":3,"name":"C"})",
         [](const Machine& m) { return m.currentProfil.get() == KeyValueObject{3, "C"}; }},
        {R"({"key":"currentSpeakerSet","srpid":5,"id":4,"name":"D"})",
         [](const Machine& m) { return m.currentSpeakerSet.get() == KeyValueObject{4, "D"}; }},
        {R"({"key":"currentPreset","srpid":5,"id":2,"name":"B","loading":true})",
         [](const Machine& m) {
             // A preset that is still loading marks the whole unit busy, not just the preset.
             return m.currentPreset.get() == KeyValueObject{2, "B"} && m.currentPresetIsLoading.get() && m.isBusy.get();
         }},
        {R"({"key":"backup","state":4,"progress":0.5,"message":"x"})",
         [](const Machine& m) { return m.isBackuping.get() && m.backupProgress.get() == 0.5f && m.backupMessage.get() == "x"; }},
        {R"({"key":"backup","srpid":5,"state":0,"progress":0,"message":"y"})",
         [](const Machine& m) { return m.isBackuping.get() && m.backupMessage.get() == "y"; }},
    };
    for (const auto& row : rows) {
        MachinePtr unit = connectedUnit(5);
        int changes = 0;
        // Connected after the unit is, so the changes of connecting are not counted.
        auto subscription = proxy().objectWillChange.connect([&] { ++changes; });
        send(row.json);
        EXPECT_TRUE(row.holds(*unit)) << row.json;
        // At least one, not exactly one: a message such as audioStatus sets several properties,
        // and each may notify.
        EXPECT_GE(changes, 1) << row.json;
    }
}

// Unit 5 is connected and the messages name 6. They must be dropped, not applied to whichever unit
// happens to be connected.
TEST_F(DispatcherTest, AMessageForAnotherUnitChangesNothing)
{
    MachinePtr unit = connectedUnit(5);
    send(R"({"key":"volume","srpid":6,"value":-20,"displayValue":"-20.0 dB"})");
    send(R"({"key":"isMuted","srpid":6,"value":true})");
    // A backup of the unit connected before still reports after the user connected to this one.
    send(R"({"key":"backup","srpid":6,"state":4,"progress":0.5,"message":"x"})");
    // -96 is the volume before any volume message; the placeholder in the next test has the same.
    EXPECT_EQ(unit->volume.get(), -96.0f);
    EXPECT_FALSE(unit->isMuted.get());
    EXPECT_FALSE(unit->isBackuping.get());
    EXPECT_EQ(unit->backupMessage.get(), "");
}

// With nothing connected the current unit is the placeholder, so a message could wrongly be
// written to it. The volume and audio messages carry srpid 6 and must land in the listed unit; the
// backup message carries no srpid, which normally means the connected unit, and here has nowhere
// to go.
TEST_F(DispatcherTest, StateOfAListedUnitNeverLandsInTheNoMachinePlaceholder)
{
    // A unit found by discovery, with its srpid, while nothing is connected.
    proxy().startScanLocalNetwork();
    send(R"([{"host":"h","ip":"127.0.0.132","connectMode":2,"name":"B","srpid":6,"classId":0}])");
    // The list is published by the scan timer, so without this step machines() would still be
    // empty.
    timers_.advance(std::chrono::milliseconds(1000));
    ASSERT_EQ(proxy().machines().get().size(), 1u);
    MachinePtr listed = proxy().machines().get()[0];

    send(R"({"key":"volume","srpid":6,"value":-20,"displayValue":"-20.0 dB"})");
    send(R"({"key":"audioStatus","srpid":6,"master":true,"syncError":false,"samplingRate":48000})");
    send(R"({"key":"backup","state":4,"progress":0.5,"message":"x"})");
    const MachinePtr& none = Machine::noMachine();
    EXPECT_EQ(none->volume.get(), -96.0f);
    EXPECT_EQ(none->displayVolume.get(), "");
    EXPECT_EQ(none->clockMode.get(), "");
    EXPECT_FALSE(none->isBackuping.get());
    EXPECT_EQ(listed->volume.get(), -20.0f);
    EXPECT_EQ(listed->clockMode.get(), "Master");
}

// Subscribers see the list at every stage. The first message leaves one entry, so the second is
// seen as an emptying to 0 and then as growth to 1 and 2. A subscriber must therefore cope with a
// list that is empty or half filled.
TEST_F(DispatcherTest, ListsAreEmptiedThenFilledEntryByEntry)
{
    MachinePtr unit = connectedUnit(5);
    send(R"({"key":"presets","srpid":5,"values":[{"id":9,"name":"Z"}]})");
    std::vector<std::size_t> sizes;
    auto subscription = unit->presets.onChange([&](const auto& list) { sizes.push_back(list.size()); });
    send(R"({"key":"presets","srpid":5,"values":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})");
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1, 2}));
    send(R"({"key":"presets","srpid":5,"values":[]})");
    EXPECT_TRUE(unit->presets.get().empty());
}

TEST_F(DispatcherTest, InitializationMarksTheUnitOfItsSocket)
{
    auto unit = Machine::make("127.0.0.133", Machine::ConnexionMode::webSocket);
    proxy().connectMachine(unit);
    // The calls that connecting causes arrive on other threads; without the wait some could come
    // in after clear() and be taken for results of the initialization.
    ASSERT_TRUE(core_.waitForCalls(7));
    core_.clear();
    const std::string uuid = *unit->socketUUID;
    // The unit has no srpid yet, so the socket identifier is what ties the message to it; the 42
    // comes with this message.
    send(R"({"socketUUID":")" + uuid + R"(","ip":"127.0.0.133","key":"initialization","status":1,"srpid":42,)"
         R"("version":"4.3.1","classId":22,"advancedMonitoringEnabled":true,"systemRelease":"5.0","systemType":"dev"})");
    EXPECT_TRUE(unit->isInitialized.get());
    EXPECT_FALSE(unit->isBusy.get());
    EXPECT_TRUE(unit->advancedMonitoring.get());
    EXPECT_EQ(unit->srpid, 42);
    EXPECT_EQ(unit->classId, Machine::HlxType::ostra);
    EXPECT_EQ(unit->systemRelease, "5.0");
    // An ostra unit that becomes initialized with an srpid is checked for updates at once. The
    // closing 1 in the call comes from the system type "dev".
    ASSERT_TRUE(core_.waitForCalls(1));
    EXPECT_EQ(core_.calls()[0].text, "checkUpdates 127.0.0.133 42 1");
    EXPECT_EQ(core_.calls()[0].label, "SorvaneServiceThread for check update 42");

    core_.clear();
    // Status 0 takes the initialized mark away again. Class id 1 is sent along with it, and the
    // unit keeps the ostra class it had.
    send(R"({"socketUUID":")" + uuid + R"(","ip":"127.0.0.133","key":"initialization","status":0,"srpid":42,)"
         R"("version":"4.3.1","classId":1,"advancedMonitoringEnabled":false,"systemRelease":"5.0","systemType":""})");
    EXPECT_FALSE(unit->isInitialized.get());
    EXPECT_EQ(unit->classId, Machine::HlxType::ostra) << "a model id outside the table is not taken";
    // Unknown socket: nothing changes.
    send(R"({"socketUUID":"other","ip":"x","key":"initialization","status":1,"srpid":7,)"
         R"("version":"1","classId":0,"advancedMonitoringEnabled":true,"systemRelease":"","systemType":""})");
    EXPECT_EQ(unit->srpid, 42);
    // The record was cleared before the last two messages, so this says that neither of them
    // started an update check.
    EXPECT_TRUE(core_.texts().empty());
}

// These messages carry no srpid: they change the proxy itself, whether or not a unit is connected.
TEST_F(DispatcherTest, ProxyLevelMessages)
{
    proxy();
    send(R"({"key":"dnssdError","code":-65537})");
    EXPECT_EQ(proxy().message().get(), "Failed to browse network: Bonjour service not running. Please check your "
                                       "Bonjour installation and service settings.");
    send(R"({"key":"euCon","value":0,"version":"2.1"})");
    EXPECT_TRUE(proxy().isEuConLoaded().get());
    EXPECT_EQ(proxy().EuConVersion().get(), "2.1");
    // For euCon, 101 clears both the loaded and the loading flag, whereas for remote_socket below
    // the same 101 is ignored and 100 is what ends the connection. The codes must not be handled
    // alike for all keys.
    send(R"({"key":"euCon","value":101,"version":""})");
    EXPECT_FALSE(proxy().isEuConLoaded().get());
    EXPECT_FALSE(proxy().isEuConLoading().get());

    send(R"({"key":"remote_midi","value":0})");
    EXPECT_TRUE(proxy().isRemoteMIDIConnected().get());
    // The MIDI and the network flag are separate, though both keys use 0 for connected.
    send(R"({"key":"remote_socket","value":0})");
    EXPECT_TRUE(proxy().isRemoteNetworkConnected().get());
    send(R"({"key":"remote_socket","value":101})");
    EXPECT_TRUE(proxy().isRemoteNetworkConnected().get()) << "101 is ignored";
    send(R"({"key":"remote_socket","value":100})");
    EXPECT_FALSE(proxy().isRemoteNetworkConnected().get());

    send(R"({"key":"cacheSize","value":1048576,"displayValue":"1 MB"})");
    EXPECT_EQ(proxy().cacheSize().get(), 1048576);
    EXPECT_EQ(proxy().displayCacheSize().get(), "1 MB");
    // One message feeds three places: the proxy gets the number and the text, while the preference
    // and the store behind it get the text.
    EXPECT_EQ(prefs_->cacheSize.get(), "1 MB");
    EXPECT_EQ(store_->string("cache_size_preference"), "1 MB");
}

TEST_F(DispatcherTest, StatusSettersPublishOnlyChanges)
{
    proxy();
    int changes = 0;
    auto subscription = proxy().isRemoteMIDIConnected().onChange([&](const bool&) { ++changes; });
    send(R"({"key":"remote_midi","value":0})");
    send(R"({"key":"remote_midi","value":1})");
    send(R"({"key":"remote_midi","value":100})");
    // The message with 0 sets the flag. Of the two that follow, one clears it and the other
    // repeats a value it already has, so three messages make two changes.
    EXPECT_EQ(changes, 2);
}

TEST_F(DispatcherTest, AnUnchangedCacheSizeIsNotStoredAgain)
{
    proxy();
    int writes = 0;
    auto subscription = prefs_->cacheSize.onChange([&](const std::optional<std::string>&) { ++writes; });
    send(R"({"key":"cacheSize","value":1048576,"displayValue":"1 MB"})");
    send(R"({"key":"cacheSize","value":1048576,"displayValue":"1 MB"})");
    send(R"({"key":"cacheSize","value":2097152,"displayValue":"2 MB"})");
    // The repeated "1 MB" must not write; "1 MB" once and "2 MB" once make two.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(proxy().cacheSize().get(), 2097152);
    // Work still queued has to run before the store is read.
    queue_.drain();
    EXPECT_EQ(store_->string("cache_size_preference"), "2 MB");
}

TEST_F(DispatcherTest, BadAndUnknownTextsChangeNothing)
{
    MachinePtr unit = connectedUnit(5);
    int changes = 0;
    auto subscription = proxy().objectWillChange.connect([&] { ++changes; });
    // One text for each way to fail: no JSON at all, an unknown key, a number where a boolean
    // belongs, a text where a number belongs, a preset without a name, a key that is not a text,
    // an empty object, and a list with a stray control byte after it. The presets text must be
    // refused as a whole, without emptying the list first, since that too would count as a change.
    for (const char* text : {"not json", R"({"key":"nothing","srpid":5,"value":1})",
                             R"({"key":"isMuted","srpid":5,"value":1})", R"({"key":"volume","srpid":5,"value":"x"})",
                             R"({"key":"presets","srpid":5,"values":[{"id":1}]})", R"({"key":5,"srpid":5,"value":true})", "{}",
                             "[]\x01"})
        send(text);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(unit->isMuted.get());
    EXPECT_TRUE(unit->presets.get().empty());
}

TEST_F(DispatcherTest, InvalidUtf8IsRepairedNotDropped)
{
    MachinePtr unit = connectedUnit(5);
    // The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD and the rest of the text is
    // kept, so one bad byte in a name does not cost the whole message.
    send("{\"key\":\"codecLabel\",\"srpid\":5,\"value\":\"PC\xff\"}");
    EXPECT_EQ(unit->currentCodec.get(), "PC\uFFFD");
}

// Lists that arrive between two timer steps make one publication, with the latest content. Units
// are then matched with those already shown, so that views holding a unit keep a live object while
// others come and go.
TEST_F(DispatcherTest, MachineListsAreDebouncedByTheScanTimer)
{
    proxy().startScanLocalNetwork();
    int changes = 0;
    auto subscription = proxy().machines().onChange([&](const auto&) { ++changes; });
    send(R"([{"host":"a","ip":"127.0.0.134","connectMode":1,"name":"A","classId":0}])");
    send(R"([{"host":"a","ip":"127.0.0.134","connectMode":1,"name":"A","classId":0},)"
         R"({"host":"b","ip":"127.0.0.135","connectMode":2,"name":"B","classId":3}])");
    EXPECT_EQ(changes, 0);
    // The flag records that a list is waiting; nothing has been published so far.
    EXPECT_TRUE(proxy().dirtyList());
    timers_.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(proxy().machines().get().size(), 2u);
    MachinePtr kept = proxy().machines().get()[0];
    // Serves as a mark: the discovery list carries no mute state, so finding it set later shows
    // that the unit was kept and not built anew.
    kept->isMuted.set(true);

    // B leaves, A stays: A keeps its object and state.
    send(R"([{"host":"a","ip":"127.0.0.134","connectMode":1,"name":"A2","classId":0}])");
    timers_.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(proxy().machines().get().size(), 1u);
    // Compares addresses, not content: the unit must be the very same object although its name in
    // the list has changed to "A2".
    EXPECT_EQ(proxy().machines().get()[0].get(), kept.get());
    EXPECT_TRUE(kept->isMuted.get());
    timers_.advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(changes, 2) << "nothing new, nothing published";
}

// Entries are judged one by one. A has a class id outside the table and stays as unknow; B has
// connect mode 0 and C has none at all, so both are left out; D is complete. The result is A and
// D, in the order of the list.
TEST_F(DispatcherTest, OneBadUnitDoesNotCostTheOthers)
{
    proxy().startScanLocalNetwork();
    send(R"([{"host":"a","ip":"127.0.0.136","connectMode":1,"name":"A","classId":99},)"
         R"({"host":"b","ip":"127.0.0.137","connectMode":0,"name":"B","classId":0},)"
         R"({"host":"c","ip":"127.0.0.138","name":"C","classId":0},)"
         R"({"host":"d","ip":"127.0.0.139","connectMode":2,"name":"D","classId":4}])");
    timers_.advance(std::chrono::milliseconds(1000));
    const auto& machines = proxy().machines().get();
    ASSERT_EQ(machines.size(), 2u);
    EXPECT_EQ(machines[0]->ip, "127.0.0.136");
    // A newly listed unit has no earlier class to keep, so the unknown id becomes unknow here,
    // while an initialization message leaves the class as it was.
    EXPECT_EQ(machines[0]->classId, Machine::HlxType::unknow);
    EXPECT_EQ(machines[1]->ip, "127.0.0.139");
    EXPECT_EQ(machines[1]->classId, Machine::HlxType::kx4);
}

TEST_F(DispatcherTest, NewlyListedOstraUnitsAreCheckedForUpdates)
{
    proxy().startScanLocalNetwork();
    // Placed after the start of the scan, so that its discovery call is not in the record.
    core_.clear();
    send(R"([{"host":"a","ip":"127.0.0.140","connectMode":2,"name":"A","classId":22,"srpid":8},)"
         R"({"host":"b","ip":"127.0.0.141","connectMode":2,"name":"B","classId":4,"srpid":9}])");
    timers_.advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(core_.waitForCalls(1));
    // Class id 22 is ostra and gets a check; the kx4 unit does not, although it has an srpid. The
    // closing 0 goes with a list entry that names no system type, where "dev" gives 1.
    EXPECT_EQ(core_.texts(), (std::vector<std::string>{"checkUpdates 127.0.0.140 8 0"}));
}

TEST_F(DispatcherTest, UpdateChecks)
{
    MachinePtr unit = connectedUnit(5);
    unit->version = "4.3.1";
    // In this message the srpid is a text, unlike the numbers elsewhere. The capital SRPID marks
    // the spot that with() fills in; the search is case-sensitive, so the lower-case key before it
    // is not touched.
    const std::string plain = R"({"key":"checkUpdates","status":true,"status_message":"ok",
      "machine":{"srpid":"SRPID","export_log_consent":true,"remote_support_consent":false,"auto_backup":true,"custom_name":"A"},
      "system":{"update_available":true,"update_url":"u","update_checksum":"c","update_filesize":"1",
                "update_build":"7","release":"4.4.0","release_note":"n",
                "release_date":{"date":"d","timezone_type":3,"timezone":"UTC"}}})";
    auto with = [](std::string text, const std::string& srpid) { return text.replace(text.find("SRPID"), 5, srpid); };
    send(with(plain, ""));
    // The whole text must be a number: reading just the leading digits would turn "5x" into 5 and
    // apply the message to the connected unit.
    send(with(plain, "5x"));
    EXPECT_FALSE(unit->isSoftwareUpdateAvailable.get());
    send(with(plain, "5"));
    EXPECT_TRUE(unit->isSoftwareUpdateAvailable.get());
    EXPECT_EQ(unit->newSoftwareVersion.get(), "4.4.0");

    // Sets what the fake answers when two versions are compared: 0 for equal, which the unit shows
    // as up to date. An update may still be called available at the same version, so the two flags
    // are checked separately.
    core_.versionOrder = 0;
    send(R"({"targetSystemVersion":"4.3.1","targetSystemImageURL":"u","targetSystemImageMD5":"m",)"
         R"("key":"checkSecureUpdates","srpid":5,"isSoftwareUpdateInProgress":false,"isSoftwareUpdateDownloaded":true})");
    EXPECT_TRUE(unit->isSoftwareUpdateAvailable.get());
    EXPECT_TRUE(unit->isSoftwareUpdateUpToDate.get());
    EXPECT_TRUE(unit->isSoftwareUpdateDownloaded.get());
    // The message has no change log entry, so the address of the notes stays without a value.
    EXPECT_FALSE(unit->newSoftwareVersionReleaseNotesUrl.get());
    EXPECT_EQ(unit->softwareUpdateMessage.get(), "SRMessageSoftwareAvailable");
    EXPECT_EQ(core_.texts().back(), "compareVersions 4.3.1 4.3.1");

    // A negative answer means the unit is behind the target, so it is no longer up to date.
    core_.versionOrder = -1;
    send(R"({"targetSystemVersion":"4.5","targetSystemVersionChangeLog":"https://n","targetSystemImageURL":"u",)"
         R"("targetSystemImageMD5":"m","key":"checkSecureUpdates","srpid":5,"isSoftwareUpdateInProgress":true,)"
         R"("isSoftwareUpdateDownloaded":false})");
    EXPECT_FALSE(unit->isSoftwareUpdateUpToDate.get());
    EXPECT_EQ(unit->newSoftwareVersionReleaseNotesUrl.get(), "https://n");
    EXPECT_EQ(unit->softwareUpdateMessage.get(), "SRMessageSoftwareAvailable") << "kept while in progress";
}

// One unit goes through all the rows, so each row starts from the state the former one left: the
// order matters, and a new row in the middle can change what later rows expect.
TEST_F(DispatcherTest, UpdateProgressByStatusAndStep)
{
    struct Row {
        const char* key;
        int status;
        double progress;
        const char* message; // null: unchanged
        float softwareProgress;
        bool inProgress;
    };
    // The progress column shows what a status leaves alone. Download 3 sets 0.4567 and prints it
    // as "45.67"; download 4 and 0 send 0.0 and yet 0.4567 stays; upload 2 starts again at 0. In
    // verifyInstall, -1 stands while no fraction is known, until status 3 brings 0.25 and status 0
    // ends at 1. The error rows change the message and keep the 1, and status 7, which is not
    // known, changes nothing despite its 0.9.
    const Row rows[] = {
        {"download", 1, 0.0, "SRMessageUpdateIsPending", 0.0f, true},
        {"download", 2, 0.0, "SRMessageDownloadingUpdate ", 0.0f, true},
        {"download", 3, 0.4567, "SRMessageDownloadingUpdate 45.67", 0.4567f, true},
        {"download", 4, 0.0, "SRMessageVerifyFileIntegrity", 0.4567f, true},
        {"download", 0, 0.0, "SRMessageWaitingForInstall", 0.4567f, true},
        {"upload", 2, 0.0, "SRMessageInstallUpdate ", 0.0f, true},
        {"upload", 3, 0.5, "SRMessageInstallUpdate 50.00", 0.5f, true},
        {"upload", 0, 0.0, "SRMessageCheckingFile", 0.5f, true},
        {"verifyInstall", 2, 0.0, nullptr, -1.0f, true},
        {"verifyInstall", 5, 0.0, "SRMessageInstallationStart", -1.0f, true},
        {"verifyInstall", 6, 0.0, "SRMessageInstallingUpdate", -1.0f, true},
        {"verifyInstall", 3, 0.25, nullptr, 0.25f, true},
        {"verifyInstall", 0, 0.0, "SRMessageRebootInProgress", 1.0f, false},
        {"download", 100, 0.0, "SRMessageUpdateError 5", 1.0f, false},
        {"download", 101, 0.0, "SRMessageFileIntegrityFail", 1.0f, false},
        {"upload", 102, 0.0, "SRMessageInstallFail", 1.0f, false},
        {"verifyInstall", 103, 0.0, "SRMessageInstallationCancelled", 1.0f, false},
        {"download", 7, 0.9, nullptr, 1.0f, false},
    };
    MachinePtr unit = connectedUnit(9);
    for (const auto& row : rows) {
        // Read before sending: a row with a null message expects this text to be unchanged.
        std::string before = unit->softwareUpdateMessage.get();
        // isInProgress is true in every message, yet the last rows expect false: the state follows
        // from the status, not from this field. The errno 5 shows up in the text for status 100
        // alone.
        send(std::string(R"({"key":")") + row.key + R"(","srpid":9,"status":)" + std::to_string(row.status) +
             R"(,"errno":5,"url":"u","isInProgress":true,"progress":)" + std::to_string(row.progress) + "}");
        std::string context = std::string(row.key) + " " + std::to_string(row.status);
        EXPECT_EQ(unit->softwareUpdateMessage.get(), row.message ? row.message : before) << context;
        // The updates properties mirror the software update ones, so both are compared with the
        // same expectation after every row.
        EXPECT_EQ(unit->updatesMessage.get(), unit->softwareUpdateMessage.get()) << context;
        EXPECT_FLOAT_EQ(unit->softwareUpdateProgress.get(), row.softwareProgress) << context;
        EXPECT_FLOAT_EQ(unit->updatesProgress.get(), row.softwareProgress) << context;
        EXPECT_EQ(unit->isSoftwareUpdateInProgress.get(), row.inProgress) << context;
    }
    EXPECT_TRUE(unit->isUpdatesCancellable.get());
}
