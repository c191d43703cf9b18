/*
 * Posts notifications at a service object and compares what its callbacks receive, either JSON
 * texts or meter records, with exact expected values. The fixture registers one text callback that
 * appends to a mutex-guarded vector, and its helper empties that vector, posts one notification
 * and hands back a copy of what arrived. Most tests run a table of rows through that helper, so
 * key order, escaping and number format are pinned together. Nothing waits between posting and
 * reading: the tests depend on delivery being complete when the post returns. Further tests swap
 * in meter and update callbacks, remove the text callback, or let the service go out of scope.
 */
#include "service/SorvaneService.h"
#include "service/JsonWriter.h"

#include "ScriptedUpdateCommand.h"
#include "StubMonitoringClient.h"

#include "network/DNSServiceDiscovery.h"
#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"
#include "service/BackupManagerStatusChangeNotification.h"
#include "service/DNSSDErrorChangeNotification.h"
#include "service/DNSSDMachineListChangeNotification.h"
#include "service/EuConStatusChangeNotification.h"
#include "service/MonitoringInitializationChangeNotification.h"
#include "service/USBRemoteConnexionChangeNotification.h"
#include "service/USBRemoteMIDIStatusChangeNotification.h"
#include "meters/AudioMetersNotification.h"
#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Sorvane::Notification;
using namespace Sorvane::Communication::Monitoring;
using Sorvane::Communication::Update::SimpleUpdateCommand;
using Sorvane::Service::SorvaneService;
using SorvaneTest::ScriptedUpdateCommand;

namespace {

// Hands out one number per distinct name. The argument is computed before the insertion, so the
// first name gets 100 and the second 101; a repeated name leaves its entry alone and gets its
// first number back.
std::uint32_t testIntern(const char* name)
{
    // The table lives as long as the process, so a name's number depends on which names earlier
    // tests asked for. Tests must therefore ask this function for an id and not write a literal.
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> table;
    std::lock_guard lock(mutex);
    auto [it, added] = table.emplace(name, static_cast<std::uint32_t>(table.size() + 100));
    return it->second;
}

// Keeps one service with a text callback that records into the fixture. The stub client's 1234 is
// the "srpid" seen in the messages that carry one from it.
class SorvaneServiceTest : public ::testing::Test {
protected:
    SorvaneServiceTest() : service(&testIntern)
    {
        // The lambda captures nothing; the fixture travels through the context pointer and is cast
        // back inside.
        service.setServiceCallback(this, [](void* context, const char* json) {
            auto* self = static_cast<SorvaneServiceTest*>(context);
            std::lock_guard lock(self->mutex);
            // Copies the text into a string, so the pointer is not needed once the callback
            // returns.
            self->texts.emplace_back(json);
        });
    }

    // Takes ownership of the notification: the AutoPtr adopts the raw pointer without adding a
    // reference, so callers pass a freshly allocated object and must not use it afterwards.
    std::vector<std::string> post(Poco::Notification* notification)
    {
        {
            // This lock has its own scope because the callback takes the same non-recursive mutex.
            // Held across the post, it would block a callback on this thread for good.
            std::lock_guard lock(mutex);
            texts.clear();
        }
        postNotification(Poco::AutoPtr<Poco::Notification>(notification), true);
        std::lock_guard lock(mutex);
        // The copy is made before the lock is released, so the caller gets a stable snapshot.
        return texts;
    }

    SorvaneService service;
    SorvaneTest::StubMonitoringClient client{1234};
    std::mutex mutex;
    std::vector<std::string> texts;
};

// Each row must give exactly one message. The expected keys stand in alphabetical order, and
// floats appear in their short form: -20.0f is written as -20 and 0.1f as 0.1, without the digits
// a widening to double would add.
TEST_F(SorvaneServiceTest, MonitoringNotificationsBecomeTheirMessages)
{
    const std::string volumeText = "-20.0 dB";
    const std::string presetName = "Mix";
    const std::string none;
    // Given with id 2 first, while the expected messages list id 1 first, so the output order is
    // by id and not by insertion.
    const PresetTable presets{{2, "B"}, {1, "A"}};
    const PresetTable empty;
    MonitoringAudioStatus audio;
    audio.samplingRate = 48000;
    audio.master = true;
    audio.syncError = false;
    MonitoringEntity main;
    main.name = "Main";
    main.position = 3;
    std::vector<MonitoringEntity> sets(2);
    sets[0].name = "Near";
    sets[0].position = 0;
    // The quotes in this name must come out escaped. The expected text is a raw literal, so the
    // backslash written there is part of the JSON.
    sets[1].name = "Far \"x\"";
    // The message's "id" is the position and not the index: this set has index 1 but appears with
    // id 4.
    sets[1].position = 4;

    const struct {
        const char* name;
        // A factory and not a ready object, because each post consumes the notification it is
        // given.
        std::function<Poco::Notification*()> make;
        const char* json;
    } cases[] = {
        {"volume", [&] { return new MonitoringVolumeChangeNotification(-20.0f, volumeText, &client); },
         R"({"displayValue":"-20.0 dB","key":"volume","srpid":1234,"value":-20})"},
        {"volume fraction", [&] { return new MonitoringVolumeChangeNotification(-18.5f, volumeText, &client); },
         R"({"displayValue":"-20.0 dB","key":"volume","srpid":1234,"value":-18.5})"},
        {"mute", [&] { return new MonitoringMuteChangeNotification(true, &client); },
         R"({"key":"isMuted","srpid":1234,"value":true})"},
        {"dim", [&] { return new MonitoringDimChangeNotification(false, &client); },
         R"({"key":"isDimed","srpid":1234,"value":false})"},
        {"bypass", [&] { return new MonitoringBypassChangeNotification(true, &client); },
         R"({"key":"isBypassed","srpid":1234,"value":true})"},
        {"talkback", [&] { return new MonitoringTalkbackChangeNotification(true, &client); },
         R"({"key":"isTalkback","srpid":1234,"value":true})"},
        {"talkback 2", [&] { return new MonitoringTalkback2ChangeNotification(false, &client); },
         R"({"key":"isTalkback2","srpid":1234,"value":false})"},
        {"imax", [&] { return new MonitoringIMAXEngagedChangeNotification(true, &client); },
         R"({"key":"IMAXEngaged","srpid":1234,"value":true})"},
        {"audio status", [&] { return new MonitoringAudioStatusChangeNotification(audio, &client); },
         R"({"key":"audioStatus","master":true,"samplingRate":48000,"srpid":1234,"syncError":false})"},
        {"recall reference", [&] { return new MonitoringVolumeRecallReferenceChangeNotification(0.1f, &client); },
         R"({"key":"volumeRecallReference","srpid":1234,"value":0.1})"},
        {"volume max", [&] { return new MonitoringVolumeDisplayMaxChangeNotification(12.0f, &client); },
         R"({"key":"volumeMax","srpid":1234,"value":12})"},
        {"presets", [&] { return new MonitoringPresetsChangeNotification(presets, &client); },
         R"({"key":"presets","srpid":1234,"values":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})"},
        {"no presets", [&] { return new MonitoringPresetsChangeNotification(empty, &client); },
         R"({"key":"presets","srpid":1234,"values":[]})"},
        {"profiles", [&] { return new MonitoringProfilesChangeNotification(presets, &client); },
         R"({"key":"profiles","srpid":1234,"values":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})"},
        {"current profile", [&] { return new MonitoringCurrentProfileChangeNotification(2, presetName, &client); },
         R"({"id":2,"key":"currentProfil","name":"Mix","srpid":1234})"},
        {"no current preset",
         [&] { return new MonitoringCurrentPresetChangeNotification(-1, none, false, &client); },
         R"({"id":-1,"key":"currentPreset","loading":false,"name":"","srpid":1234})"},
        {"codec label", [&] { return new MonitoringCodecLabelChangeNotification("DTS:X", &client); },
         R"({"key":"codecLabel","srpid":1234,"value":"DTS:X"})"},
        {"upmixer label", [&] { return new MonitoringUpmixerLabelChangeNotification("Ä/b", &client); },
         R"({"key":"upmixerLabel","srpid":1234,"value":"Ä/b"})"},
        {"main destination", [&] { return new MonitoringSelectedMainDestinationChangeNotification(main, &client); },
         R"({"id":3,"key":"currentSpeakerSet","name":"Main","srpid":1234})"},
        {"speaker sets", [&] { return new MonitoringSetupSpeakerSetChangeNotification(sets, &client); },
         R"({"key":"speakersSets","srpid":1234,"values":[{"id":0,"name":"Near"},{"id":4,"name":"Far \"x\""}]})"},
        {"cache size", [&] { return new CacheSizeChangeNotification(1048576, "1.00 Mo"); },
         R"({"displayValue":"1.00 Mo","key":"cacheSize","value":1048576})"},
    };
    for (const auto& row : cases) {
        const std::vector<std::string> emitted = post(row.make());
        // An assertion that ends the test, since the next line reads element 0 and an empty vector
        // has none. A wrong text only marks the row, and the remaining rows still run.
        ASSERT_EQ(emitted.size(), 1u) << row.name;
        EXPECT_EQ(emitted[0], row.json) << row.name;
    }
}

// Covers messages about the application and the list of found units. The list is the one message
// here that is a bare JSON array without a "key".
TEST_F(SorvaneServiceTest, ApplicationNotificationsBecomeTheirMessages)
{
    using Sorvane::Communication::Network::Machine;
    Poco::Net::NameValueCollection txt;
    txt.set("srpid", "77");
    // The custom name takes the place of the machine's own name in the list, and its quotes have
    // to be escaped there.
    txt.set("custom_name", "Studio \"A\"");
    txt.set("version", "4.3.1");
    // The hardware id holds class and serial together: 5243171 = 5 * 1048576 + 291, which gives
    // "classId" 5 and "serial" 291 in the expected text. The "srpid" of 77 comes from the TXT
    // record and is independent of it.
    Machine unit(5243171, "Vantorix 1234", "vtx.local", 2, txt);
    unit.setAddress(Poco::Net::IPAddress("10.0.0.5"));
    // No address and an empty TXT record: the list must then show an empty "ip", zero for "hwID",
    // "serial" and "srpid", and the machine's own name.
    Machine bare(0, "HLX 5", "hlx.local", 1, {});
    // Model name and description are read from the machine itself, so the test pins where they go
    // in the message and not their wording.
    const std::string model = unit.modelName();
    std::string description;
    // The writer adds the surrounding quotes as well as the escapes, which is why the expected
    // text below has none around the description.
    Sorvane::Service::JsonWriter::appendString(description, unit.description());
    // Only the start of the array: it opens with the bracket and ends with the comma before the
    // second machine, so it fits only when another entry follows.
    const std::string units = R"([{"classId":5,"className":")" + model + R"(","connectMode":2,"description":)" +
                              description + R"(,"host":"vtx.local","hwID":5243171,"image":")" + model +
                              R"(","ip":"10.0.0.5","name":"Studio \"A\"","serial":291,"srpid":77,)"
                              R"("systemRelease":"","systemType":"","version":"4.3.1"},)";

    const struct {
        const char* name;
        std::function<Poco::Notification*()> make;
        std::string json;
    } cases[] = {
        {"no units", [] { return new DNSSDMachineListChangeNotification({}); }, "[]"},
        {"dns-sd error", [] { return new DNSSDErrorChangeNotification(-65537); },
         R"({"code":-65537,"key":"dnssdError"})"},
        {"control surface", [] { return new EuConStatusChangeNotification(101, nullptr); },
         R"({"key":"euCon","value":101,"version":""})"},
        {"remote socket", [] { return new USBRemoteConnexionChangeNotification(102); },
         R"({"key":"remote_socket","value":102})"},
        {"remote midi", [] { return new USBRemoteMIDIStatusChangeNotification(0); },
         R"({"key":"remote_midi","value":0})"},
        {"backup", [] { return new BackupManagerStatusChangeNotification(4, 0.5f, "x", 1234); },
         R"({"key":"backup","message":"x","progress":0.5,"srpid":1234,"state":4})"},
        {"initialization without a socket side",
         [&] { return new MonitoringInitializationChangeNotification(1, &client); },
         R"({"advancedMonitoringEnabled":false,"classId":0,"ip":"","key":"initialization","socketUUID":"",)"
         R"("srpid":1234,"status":1,"systemRelease":"","systemType":"","version":""})"},
    };
    // An empty unit list still gives one message, the text [], and not silence. A null version for
    // the control surface is written as an empty string.
    for (const auto& row : cases) {
        const std::vector<std::string> emitted = post(row.make());
        ASSERT_EQ(emitted.size(), 1u) << row.name;
        EXPECT_EQ(emitted[0], row.json) << row.name;
    }

    const std::vector<std::string> list = post(new DNSSDMachineListChangeNotification({unit, bare}));
    ASSERT_EQ(list.size(), 1u);
    // On a message shorter than the prefix, substr returns what there is, so the comparison fails
    // with both texts shown and does not throw.
    EXPECT_EQ(list[0].substr(0, units.size()), units);
    // Searches for a run of neighbouring fields, so the second machine's class and description
    // stay unchecked.
    EXPECT_NE(list[0].find(R"("host":"hlx.local","hwID":0,"image":"HLX","ip":"","name":"HLX 5","serial":0,"srpid":0)"),
              std::string::npos)
        << list[0];
}

// Hands the discovery's listener to the test, which plays the DNS-SD side.
class ListenerBackend final : public Sorvane::Communication::Network::DNSServiceBackend {
public:
    // Keeps only the address of the listener; it is usable until stop() clears it. The member has
    // the parameter's name, hence the explicit this.
    void start(const std::string&, Sorvane::Communication::Network::DNSServiceBackendListener& listener) override
    {
        this->listener = &listener;
    }
    void stop() noexcept override { listener = nullptr; }
    // Resolving does nothing here, so results arrive only when the test calls the listener itself.
    void resolveService(const std::string&) override {}
    void resolveHost(const std::string&) override {}

    // Not owned; null before start() and after stop().
    Sorvane::Communication::Network::DNSServiceBackendListener* listener = nullptr;
};

// Follows one TXT value from the listener through the discovery to the list message, where it can
// show in two fields, "hwID" and "srpid".
TEST_F(SorvaneServiceTest, UnitListSrpidIsTheOneDiscoveryTookFromTheTxtRecord)
{
    // "HLX 9" stands for srpid 9 when the TXT record gives none; a TXT value that discovery does not take must
    // not turn up in the list's "srpid" either.
    const struct {
        const char* txtSrpid; // nullptr: no such key
        // Falls back to the 9 in the instance name when the TXT value is absent or not taken. "0"
        // is taken, so it gives 0 and not 9.
        int hwID;
        // Stays 0 when the value is not taken. Only plain decimal digits with an optional minus
        // pass: blanks, a plus sign, a comma, a hex prefix, an empty text and a number beyond 32
        // bits all fail.
        int srpid;
    } rows[] = {
        {nullptr, 9, 0}, {"4660", 4660, 4660}, {"0", 0, 0},        {"-7", -7, -7},
        {"1,234", 9, 0}, {" 12", 9, 0},        {"12 ", 9, 0},      {"+5", 9, 0},
        {"0x10", 9, 0},  {"", 9, 0},           {"99999999999", 9, 0},
    };
    for (const auto& row : rows) {
        // Quotes the value in failure output, so that an empty text, a leading blank and a missing
        // key can be told apart.
        const std::string label = row.txtSrpid ? '"' + std::string(row.txtSrpid) + '"' : "absent";
        auto owned = std::make_unique<ListenerBackend>();
        // Fetched before the move below gives the backend to the discovery; valid only while that
        // discovery lives.
        ListenerBackend* backend = owned.get();
        Sorvane::Communication::Network::DNSServiceDiscovery discovery(std::move(owned));
        discovery.start(1000);
        // Shows that starting the discovery started the backend; the calls below go through this
        // pointer.
        ASSERT_NE(backend->listener, nullptr);
        Poco::Net::NameValueCollection txt;
        // Host resolution is a no-op in this backend, so this entry is the only address the test
        // supplies.
        txt.set("ipv4", "127.0.0.60");
        if (row.txtSrpid)
            txt.set("srpid", row.txtSrpid);
        backend->listener->onServiceFound("HLX 9");
        backend->listener->onServiceResolved("HLX 9", "hlx.local", txt);

        const std::vector<std::string> list = post(new DNSSDMachineListChangeNotification(discovery.machines()));
        ASSERT_EQ(list.size(), 1u) << label;
        // The trailing comma closes the number: without it, a search for 9 would also accept 90.
        EXPECT_NE(list[0].find(R"("hwID":)" + std::to_string(row.hwID) + ','), std::string::npos)
            << label << ": " << list[0];
        EXPECT_NE(list[0].find(R"("srpid":)" + std::to_string(row.srpid) + ','), std::string::npos)
            << label << ": " << list[0];
        // Each row has its own discovery, so no machine is carried over to the next row.
        discovery.stop();
    }
}

// Meter data goes out as an array of records through its own callback, and the text callback must
// stay silent.
TEST_F(SorvaneServiceTest, MetersReachTheMetersCallbackAsRecordsWithTheChannelsLabel)
{
    struct Received {
        std::vector<ChannelMeter> records;
        int calls = 0;
    } received;
    service.setAudioMetersCallback(&received, [](void* context, const ChannelMeter* meters, std::uint64_t count) {
        auto* into = static_cast<Received*>(context);
        ++into->calls;
        // Copies the records, as the pointer is only used during the call. A count of zero empties
        // the vector, which the last step relies on.
        into->records.assign(meters, meters + count);
    });
    AudioMetersNotification::Channel channel;
    channel.channelId = 3;
    channel.peak = 0;
    channel.peakHold = -27;
    channel.rms = -77.5f;
    channel.label = 1u << 30; // HLs1: four characters, no NUL
    EXPECT_TRUE(post(new AudioMetersNotification({channel}, {1, 2, 3})).empty()) << "no JSON for meters";
    ASSERT_EQ(received.records.size(), 1u);
    const ChannelMeter& record = received.records[0];
    EXPECT_EQ(record.channel_id, 3);
    EXPECT_EQ(record.peak_db, 0.0f);
    EXPECT_EQ(record.peak_max_db, -27.0f);
    EXPECT_EQ(record.rms_db, -77.5f);
    // Compares four bytes and not a C string: a four-character label fills the field and leaves no
    // room for a terminator.
    EXPECT_EQ(std::memcmp(record.ch_label, "HLs1", 4), 0);

    // The datagram names a channel by its one-bit mask; anything else names none.
    const struct {
        std::uint32_t mask;
        // Labels shorter than four characters are padded with zeros. Masks with no bit or several
        // bits, such as 3, must give four zero bytes.
        const char label[4];
    } rows[] = {{1u << 0, {'L', 0, 0, 0}}, {1u << 3, {'L', 'f', 'e', 0}}, {0, {}}, {3, {}}, {0x04030201, {}}};
    for (const auto& row : rows) {
        channel.label = row.mask;
        post(new AudioMetersNotification({channel}, {1, 2, 3}));
        ASSERT_EQ(received.records.size(), 1u);
        EXPECT_EQ(std::memcmp(received.records[0].ch_label, row.label, 4), 0) << row.mask;
    }

    // A notification without channels still reaches the callback, with a count of zero.
    post(new AudioMetersNotification({}, {0, 0, 0}));
    // One call for the first channel, five for the rows and one for the empty notification.
    EXPECT_EQ(received.calls, 7);
    EXPECT_TRUE(received.records.empty());
}

// JSON has no NaN or infinity. NaN becomes null, while an infinity becomes the largest finite
// float of the same sign, here -3.4028235e+38.
TEST_F(SorvaneServiceTest, FloatsThatJsonCannotCarryAreReplaced)
{
    const std::string text = "x";
    EXPECT_EQ(post(new MonitoringVolumeChangeNotification(std::nanf(""), text, &client)),
              std::vector<std::string>{R"({"displayValue":"x","key":"volume","srpid":1234,"value":null})"});
    const std::vector<std::string> infinite =
        post(new MonitoringVolumeDisplayMaxChangeNotification(-std::numeric_limits<float>::infinity(), &client));
    ASSERT_EQ(infinite.size(), 1u);
    EXPECT_EQ(infinite[0], R"({"key":"volumeMax","srpid":1234,"value":-3.4028235e+38})");
}

// One notification gives two messages: the table of formats, then the current value. A reader of
// the second can look its id up in the first.
TEST_F(SorvaneServiceTest, ListeningFormatSendsTheTableFirstWithStableIds)
{
    // Asks for the number by name, so it equals the service's own whichever of the two asked
    // first.
    const int dolby = static_cast<int>(testIntern("dolby"));
    const std::vector<std::string> first = post(new MonitoringListeningFormatChangeNotification(dolby, &client));
    ASSERT_EQ(first.size(), 2u);
    const std::string table = "{\"key\":\"listeningFormats\",\"srpid\":1234,\"values\":[{\"id\":" +
                              std::to_string(testIntern("auto")) + ",\"name\":\"Auto\"},{\"id\":" +
                              std::to_string(dolby) + ",\"name\":\"Dolby Surround\"},";
    EXPECT_EQ(first[0].substr(0, table.size()), table);
    // The closing brackets in the pattern make "Custom" the last entry of the table.
    EXPECT_NE(first[0].find("\"name\":\"Custom\"}]}"), std::string::npos) << first[0];
    EXPECT_EQ(first[1], "{\"key\":\"listeningFormat\",\"srpid\":1234,\"value\":" + std::to_string(dolby) + "}");

    const std::vector<std::string> second = post(new MonitoringListeningFormatChangeNotification(dolby, &client));
    // The table is sent again with every notification, with unchanged ids.
    EXPECT_EQ(second, first);
}

// A check result is combined with two answers from the injected queries; a download message is
// built from the command alone.
TEST_F(SorvaneServiceTest, UpdateCommandsAskTheUpdatesManager)
{
    std::vector<int> asked;
    // The first query feeds "isSoftwareUpdateInProgress" and the second
    // "isSoftwareUpdateDownloaded", as their answers of true and false show in the check message.
    service.setUpdateQueries([&](int srpid) { asked.push_back(srpid); return true; },
                             [](int) { return false; });
    // The test keeps its own reference, since a command outlives the notification that carries it
    // and is posted again with another result.
    Poco::AutoPtr<ScriptedUpdateCommand> download(new ScriptedUpdateCommand(SimpleUpdateCommand::SoftwareDownload, 9, "u"));
    download->setRunningForTest(true);
    download->setProgressForTest(0.25);
    EXPECT_EQ(post(new UpdateCommandChangeNotification(3, download.get())),
              std::vector<std::string>{
                  R"({"errno":0,"isInProgress":true,"key":"download","progress":0.25,"srpid":9,"status":3,"url":"u"})"});

    Poco::AutoPtr<ScriptedUpdateCommand> check(new ScriptedUpdateCommand(SimpleUpdateCommand::SecureCheckCommit, 9));
    // The fields of this JSON object are merged into the message at their alphabetical place.
    check->setResultForTest(R"({"targetSystemVersion":"4.3.1"})");
    EXPECT_EQ(post(new UpdateCommandChangeNotification(0, check.get())),
              std::vector<std::string>{R"({"isSoftwareUpdateDownloaded":false,"isSoftwareUpdateInProgress":true,)"
                                       R"("key":"checkSecureUpdates","srpid":9,"targetSystemVersion":"4.3.1"})"});
    // A single entry after both posts: the download asked nothing, and the check asked once with
    // the command's srpid.
    EXPECT_EQ(asked, std::vector<int>{9});

    // A result that does not parse suppresses the whole message, and so does a command kind
    // without a message, such as the reboot below.
    check->setResultForTest("not json");
    EXPECT_TRUE(post(new UpdateCommandChangeNotification(0, check.get())).empty());
    Poco::AutoPtr<ScriptedUpdateCommand> reboot(new ScriptedUpdateCommand(SimpleUpdateCommand::Reboot, 9));
    EXPECT_TRUE(post(new UpdateCommandChangeNotification(0, reboot.get())).empty());
}

// With a null callback the notification is still posted, but nothing may be called.
TEST_F(SorvaneServiceTest, NothingReachesACallbackThatWasRemoved)
{
    service.setServiceCallback(nullptr, nullptr);
    EXPECT_TRUE(post(new MonitoringMuteChangeNotification(true, &client)).empty());
}

// Uses no fixture, because the service has to end in the middle of the test.
TEST(SorvaneServiceLifetimeTest, ADestroyedServiceObservesNothing)
{
    int calls = 0;
    {
        SorvaneService service(&testIntern);
        service.setServiceCallback(&calls, [](void* context, const char*) { ++*static_cast<int*>(context); });
        SorvaneTest::StubMonitoringClient client(5);
        postNotification(new MonitoringMuteChangeNotification(true, &client), true);
        EXPECT_EQ(calls, 1);
    }
    // A new client, as the first one ended with the scope above.
    SorvaneTest::StubMonitoringClient client(5);
    postNotification(new MonitoringMuteChangeNotification(true, &client), true);
    // Still 1: the second post must find no observer left from the destroyed service, which would
    // otherwise be called through a dangling pointer.
    EXPECT_EQ(calls, 1);
}

} // namespace
