// The persistance client without a socket: publications go straight into its mirror, writes are captured.
#include "persistance/PersistanceMonitoringClient.h"

#include "monitoring/ChannelLabels.h"
#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"
#include "persistance/OgfRead.h"
#include "persistance/PersistanceMessage.h"
#include "persistance/PersistanceRecord.h"
#include "PersistanceTestSupport.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Sorvane::Communication::Persistance;
using namespace Sorvane::Notification;
using SorvaneTest::objectFromJson;
using SorvaneTest::jsonOf;

namespace {

// Test double around the real client. Parsing, state and notifications come from the base class;
// only the outgoing side is replaced, so a setter's effect can be read from `writes` and `records`
// right after the call.
class CapturingClient : public PersistanceMonitoringClient {
public:
    // One captured write: the path and the value as JSON text. It serves both for what a setter
    // asked for and for the SET record made from it.
    struct Write {
        std::string path;
        std::string json;
    };

    // Each call adds one entry to `writes` and one to `records`, so the same index in both vectors
    // refers to the same setter call. It returns true even if no record could be formed, so
    // setters see a successful write; a missing record shows up only in the stored marker.
    bool write(const std::string& path, const Object& value) override
    {
        writes.push_back({path, jsonOf(value)});
        // The SET record the WebSocket client would send for it.
        Write record;
        // The payload builder may turn a leaf path into its parent: a write of `true` at
        // /vantorix/volume/mute gives the path /vantorix/volume and the payload {"mute":true}. On
        // a null value or a refusal, both fields are overwritten with a marker and the refused
        // path, so a failing comparison names the write that caused it.
        if (!value || !persistanceSetPayload(path, *value, record.path, record.json))
            record = {"<no SET record>", path};
        records.push_back(record);
        return true;
    }

    // Identification has to come before registration, because the set of subscribed rows depends
    // on the kind of unit. The default srpid 0x1600001 yields class id 0x16 as long as no class is
    // published.
    void identify(bool monitoringBased, bool homeCinema, const std::string& release = "4.1.0", int srpid = 0x1600001)
    {
        setIdentification(monitoringBased, homeCinema, srpid, release, {}, "", "");
        registerSubscriptions();
    }

    // Feeds one publication in at the point where a received one would be merged. The result is
    // checked with a fatal assertion, which needs a function returning void and leaves only this
    // helper: after a refused merge the calling test carries on.
    void publish(const std::string& path, const std::string& json)
    {
        ASSERT_TRUE(mergePublication(objectFromJson(json), path)) << path << " " << json;
    }

    // What the setters passed to write(), in call order. Publications are fed in through the merge
    // and add nothing here by themselves.
    std::vector<Write> writes;
    std::vector<Write> records;
};

// Collects the names of every notification the client posts.
class Collector {
public:
    // The observer is bound to this very object and registered at once, so an instance must stay
    // where it was built. Tests create it after their setup publications when only later
    // notifications should count. Nothing filters by client, so with several clients alive their
    // notifications would be mixed.
    Collector() : _observer(*this, &Collector::onNotification) { addNotificationObserver(_observer); }
    // Unregistering here keeps later notifications, including those of the next test, from being
    // delivered to a destroyed object.
    ~Collector() { removeNotificationObserver(_observer); }

    // Payloads that borrow the poster's state are only valid during delivery: their texts are kept here.
    void onNotification(const Poco::AutoPtr<Poco::Notification>& notification)
    {
        // The AutoPtr shares ownership, so the notification object outlives its delivery and can
        // be inspected later through of(). That does not extend the life of data the payload
        // merely borrows, hence the copies made below.
        received.push_back(notification);
        // At most one branch runs per notification. Volume and gain texts go into the same vector
        // in delivery order, so `texts.back()` is the latest of either kind; a test that needs one
        // kind has to publish accordingly.
        if (const auto* volume = dynamic_cast<const MonitoringVolumeChangeNotification*>(notification.get()))
            texts.push_back(volume->text());
        else if (const auto* gain = dynamic_cast<const MonitoringOutputAvidGainChangeNotification*>(notification.get()))
            texts.push_back(gain->text());
        else if (const auto* main = dynamic_cast<const MonitoringSelectedMainSourceChangeNotification*>(notification.get()))
            selectedSources.push_back(main->sources().size());
        else if (const auto* cues = dynamic_cast<const MonitoringOutputAvidChangeNotification*>(notification.get()))
            cueNames.push_back(cues->outputs().empty() ? "" : cues->outputs()[0].name);
    }

    // Filters by dynamic type, keeping delivery order; a type derived from N matches as well. The
    // raw pointers are owned by `received`, which is never cleared, so they stay valid as long as
    // the collector lives, even when further notifications arrive.
    template <class N>
    std::vector<const N*> of() const
    {
        std::vector<const N*> found;
        for (const auto& n : received)
            if (const auto* typed = dynamic_cast<const N*>(n.get()))
                found.push_back(typed);
        return found;
    }

    // Owns the notifications that of() points into, so removing entries would leave earlier
    // results dangling.
    std::vector<Poco::AutoPtr<Poco::Notification>> received;
    std::vector<std::string> texts;
    std::vector<std::string> cueNames; // the first cue output's name, per cue-outputs notification
    std::vector<std::size_t> selectedSources; // the count, per selected-main-source notification

private:
    Poco::NObserver<Collector, Poco::Notification> _observer;
};

// Keeps the order of the subscription table, which the registration test relies on when it looks
// at the first path.
std::vector<std::string> registeredPaths(const PersistanceMonitoringClient& client)
{
    std::vector<std::string> paths;
    for (const auto& [id, entry] : client.subscriptionTable())
        paths.push_back(entry.path);
    return paths;
}

// Compares whole paths: a registered child such as /io/decoders/dts/imax_engaged does not count as
// its parent /io/decoders.
bool contains(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace

// Checks the rows from both sides: the total catches a row added or lost, the single paths catch a
// row that went to the wrong kind of unit.
TEST(PersistanceRegistration, RowsFollowTheKindOfUnit)
{
    CapturingClient plain;
    plain.identify(false, false);
    // Copied out of the table, so the checks below do not depend on the client's own container.
    const auto paths = registeredPaths(plain);
    EXPECT_EQ(paths.size(), 15u); // audio status, the volume group, presets, profiles
    EXPECT_EQ(paths.front(), "/io/audio_status");
    EXPECT_TRUE(contains(paths, "/metapresets/current"));
    EXPECT_FALSE(contains(paths, "/monitoring/remote"));
    EXPECT_FALSE(contains(paths, "/io/decoders"));

    CapturingClient monitoring;
    monitoring.identify(true, true);
    const auto all = registeredPaths(monitoring);
    // 49 rows in total. The sum keeps the groups apart, so a change to one group means changing
    // one term here.
    EXPECT_EQ(all.size(), 1u + 5u + 12u + 31u);
    EXPECT_TRUE(contains(all, "/io/decoders/dts/imax_engaged"));
    EXPECT_TRUE(contains(all, "/io/midi_remote"));
    // The monitoring unit's rows are not simply a longer list: this path has to be absent here.
    EXPECT_FALSE(contains(all, "/metapresets/available"));
}

TEST(PersistanceRegistration, ASecondRegistrationStillDispatchesOnce)
{
    CapturingClient client;
    client.identify(false, false);
    // Empties the mirrored tree and registers again on a client that identify() has already
    // registered once. Rows added beside the old ones, instead of replacing them, could send one
    // publication to the same handler twice.
    client.clearMirror();
    client.registerSubscriptions();
    Collector collector;
    // The raw strings use the delimiter j because the symbol notation contains a closing
    // parenthesis followed by a quote, as in SYM('true')", which would end a plain raw string in
    // the middle of the JSON.
    client.publish("/vantorix/volume", R"j({"mute":"SYM('true')"})j");
    EXPECT_EQ(collector.of<MonitoringMuteChangeNotification>().size(), 1u);
}

TEST(PersistanceParsers, VolumeTextFollowsTheOffsetMode)
{
    // `whole`: the text of another volume (-10.725 dB, shown as 9.4), in whole decibels.
    struct Case {
        const char* mode;
        const char* text;
        const char* whole;
    } cases[] = {{"legacy", "0.1", "9"}, {"dBC", "0.1 dB C", "10 dB C"}, {"manual", "0.1 dB", "10 dB"}};
    // A fresh client per mode, so neither the offset nor the mode of the previous case can leak
    // into the next.
    for (const auto& c : cases) {
        CapturingClient client;
        client.identify(false, false);
        Collector collector;
        // The mode name is spliced into the middle of the symbol: the first literal stops after
        // SYM(' and the last one supplies the closing quote, parenthesis and brace. The
        // publication carries both the volume and its displayed value, from which the offset
        // follows: 0.125 - (-20) = 20.125.
        client.publish("/vantorix/volume",
                       std::string(R"j({"volume":-20,"display_volume":0.125,"volume_offset_mode":"SYM(')j") + c.mode +
                           "')\"}");
        const auto volumes = collector.of<MonitoringVolumeChangeNotification>();
        // Fatal on purpose, here and on the next check, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(volumes.empty()) << c.mode;
        ASSERT_FALSE(collector.texts.empty());
        EXPECT_EQ(collector.texts.back(), c.text) << c.mode;
        EXPECT_FLOAT_EQ(volumes.back()->volume(), -20.0f);
        std::string text;
        // The getter must give the same text as the one copied from the notification during
        // delivery, so observers and pollers agree.
        client.volumeText(text);
        EXPECT_EQ(text, c.text) << c.mode;
        // With the offset 20.125, -10.725 dB is shown as 9.4. In whole decibels legacy mode gives
        // 9 while the other two give 10, so the modes do not share one rounding and the expected
        // text is listed per mode.
        client.formatVolume(text, -10.725f);
        EXPECT_EQ(text, c.whole) << c.mode;
    }
}

TEST(PersistanceParsers, PresetsSkipEmptyOnesAndKeepTheRest)
{
    CapturingClient client;
    client.identify(false, false);
    Collector collector;
    // Four entries, of which one survives: id 1 is marked empty (the symbol is recognised in upper
    // case too), id 2 is kept, id -1 is negative, and id 3 has no name.
    client.publish("/vantorix/preset",
                   R"j({"available":[{"id":1,"fullname":"One","empty":"SYM('TRUE')"},)j"
                   R"j({"id":2,"fullname":"Two","empty":"SYM('false')"},{"id":-1,"fullname":"Bad"},{"id":3}]})j");
    const auto presets = collector.of<MonitoringPresetsChangeNotification>();
    // The skipped entries cause no notifications of their own: the list is reported once, as a
    // whole.
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(client.presets(), (std::map<int, std::string>{{2, "Two"}}));
}

TEST(PersistanceParsers, SourcesKeepTheirPositionAndPostOnlyOnChange)
{
    CapturingClient client;
    client.identify(true, false);
    // Places the first cue output on destination 0. The source published below has is_mixbus set
    // and dest_mixbus 0, so it feeds that destination and its level becomes the cue output's gain.
    client.publish("/monitoring/remote", R"j({"avid_cue_out_1":0})j");
    client.publish("/monitoring/entities/destination",
                   R"j([{"name":"Cue","channel_mask":3,"is_mixbus":"SYM('true')","uid":"d0"}])j");
    Collector collector;
    const std::string sources = R"j([{"name":"Zero","channel_mask":0},{"channel_mask":3},)j"
                                R"j({"name":"Two","channel_mask":3,"uid":"s2","is_mixbus":"SYM('true')","dest_mixbus":0,"level":-6}])j";
    client.publish("/monitoring/entities/source", sources);
    // Entry 0 has no channels and entry 1 has no name, so both are left out and only the third
    // remains.
    ASSERT_EQ(client.sources().size(), 1u);
    // The position is the index in the unit's list, not in the filtered one: the single remaining
    // source sits at index 0 here but at 2 on the unit. Paths such as source[2] are built on the
    // unit's index, so renumbering would address the wrong entity.
    EXPECT_EQ(client.sources()[0].position, 2);
    EXPECT_EQ(collector.of<MonitoringSetupSourcesChangeNotification>().size(), 1u);
    ASSERT_EQ(collector.of<MonitoringOutputAvidGainChangeNotification>().size(), 1u);

    // The same list again, then only a level change: no further sources notification, one more gain.
    client.publish("/monitoring/entities/source", sources);
    // Touches one element by its unit index. A level is not part of what the sources notification
    // reports, so the change shows up only as a gain notification.
    client.publish("/monitoring/entities/source[2]", R"j({"level":-3})j");
    EXPECT_EQ(collector.of<MonitoringSetupSourcesChangeNotification>().size(), 1u);
    const auto gains = collector.of<MonitoringOutputAvidGainChangeNotification>();
    // One gain from the first list and one from the level change; repeating the identical list
    // added none.
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(collector.texts.back(), "-3.0 dB");
}

TEST(PersistanceParsers, SpeakerFunctionsIgnoreChannelIdsOutsideTheMask)
{
    CapturingClient client;
    client.identify(true, false);
    // Only L should end up in the mask. R has a valid id but its state is false; C and LFE are on,
    // but their ids -4 and 64 name no bit of a 64-bit mask, and shifting by such a count is
    // undefined.
    client.publish("/monitoring/speaker_functions",
                   R"j({"mode":"SYM('mute')","format":7,"channels":{)j"
                   R"j("L":{"enabled":"SYM('true')","state":"SYM('true')","id":0},)j"
                   R"j("R":{"enabled":"SYM('true')","state":"SYM('false')","id":1},)j"
                   R"j("C":{"enabled":"SYM('true')","state":"SYM('true')","id":-4},)j"
                   R"j("LFE":{"enabled":"SYM('true')","state":"SYM('true')","id":64}}})j");
    // The symbol mute maps to mode 1; the command tests use the same numbers in the other
    // direction, with 2 for noise and 7 for solo.
    EXPECT_EQ(client.speakerFunction().mode, 1);
    EXPECT_EQ(client.speakerFunction().channels, 1u);
    // The available channels come from `format` (7 = bits 0 to 2), independently of the
    // per-channel entries, so the ignored ids do not reduce them.
    EXPECT_EQ(client.speakerFunction().available, 7u);
}

TEST(PersistanceParsers, MainDestinationWithoutSpeakerSetClearsTheFormat)
{
    CapturingClient client;
    client.identify(true, false);
    // Gives the client a format to lose. The collector is created afterwards, so the notification
    // counted below can only come from the clearing.
    client.publish("/monitoring/speaker_functions", R"j({"format":7})j");
    Collector collector;
    // No destination list has been published, so index 5 finds no speaker set.
    client.publish("/monitoring/control", R"j({"main_destination":5})j");
    EXPECT_EQ(client.speakerFunction().available, 0u);
    EXPECT_EQ(collector.of<MonitoringSpeakerFunctionChangeNotification>().size(), 1u);
    // The selection resolved to nothing, so no selected destination is announced; observers learn
    // of the change through the speaker function alone.
    EXPECT_TRUE(collector.of<MonitoringSelectedMainDestinationChangeNotification>().empty());
}

TEST(PersistanceCommands, SettersWriteOneValueAtOnePath)
{
    CapturingClient client;
    client.identify(true, false);
    // The calls below are checked by index, so inserting or moving one shifts the expectations
    // after it.
    client.setMute(true);
    client.setVolume(-12.5f);
    client.loadPreset(4);
    client.setSpeakerFunctionMode(2);
    client.setTalkbackTarget(3, true);
    // The explicit vector selects the overload for a list of sources; the one taking a single
    // source is covered in the record table.
    client.setDestinationPatch(1, std::vector<int>{2, 5});
    client.setMainSource(6);
    // Exactly one write per call, and fatal, since the indexed checks below would read past the
    // end otherwise.
    ASSERT_EQ(client.writes.size(), 7u);
    EXPECT_EQ(client.writes[0].path, "/vantorix/volume/mute");
    EXPECT_EQ(client.writes[0].json, "true");
    EXPECT_EQ(client.writes[1].json, "-12.5");
    EXPECT_EQ(client.writes[2].path, "/vantorix/preset/current/id");
    EXPECT_EQ(client.writes[3].json, "\"SYM('noise')\"");
    EXPECT_EQ(client.writes[4].path, "/monitoring/entities/destination[3]/is_talkback_target");
    EXPECT_EQ(client.writes[5].json, "[2,5]");
    // Unlike the setters that write a scalar at a leaf path, this one writes an object at the
    // parent. Both end up as the same kind of SET record, which the next test checks.
    EXPECT_EQ(client.writes[6].path, "/monitoring/control");
    EXPECT_EQ(client.writes[6].json, R"j({"main_source":6})j");
}

// Checks what would go out on the wire, after the path split, rather than what the setter passed
// to write(). Each row gives the setter, the parent path and the exact payload text.
TEST(PersistanceCommands, EachSetterSendsItsSetRecord)
{
    using Setter = std::function<bool(CapturingClient&)>;
    // Some expected values come from the setup in the loop, not from the arguments. Listenback
    // apply sends main_source 2 and listenback 2 apply sends 1, because those are the published
    // listenback sources. The cue setters take cue index 0 but address destination[1], where that
    // cue output has been placed.
    const struct Case {
        const char* name;
        Setter set;
        const char* path;
        const char* json;
    } cases[] = {
        {"bypass", [](CapturingClient& c) { return c.setBypass(true); }, "/vantorix/volume", R"j({"bypass":true})j"},
        {"mute", [](CapturingClient& c) { return c.setMute(true); }, "/vantorix/volume", R"j({"mute":true})j"},
        {"dim", [](CapturingClient& c) { return c.setDim(false); }, "/vantorix/volume", R"j({"dim":false})j"},
        {"volume", [](CapturingClient& c) { return c.setVolume(-20.5f); }, "/vantorix/volume", R"j({"volume":-20.5})j"},
        {"preset", [](CapturingClient& c) { return c.loadPreset(4); }, "/vantorix/preset/current", R"j({"id":4})j"},
        {"profile", [](CapturingClient& c) { return c.setProfile(2); }, "/metapresets/current", R"j({"id":2})j"},
        {"front solo", [](CapturingClient& c) { return c.setFrontSolo(true); }, "/monitoring/speaker_functions",
         R"j({"b_front_solo":true})j"},
        {"surround solo", [](CapturingClient& c) { return c.setSurroundSolo(true); }, "/monitoring/speaker_functions",
         R"j({"b_surround_solo":true})j"},
        {"height solo", [](CapturingClient& c) { return c.setHeightSolo(false); }, "/monitoring/speaker_functions",
         R"j({"b_height_solo":false})j"},
        {"sub solo", [](CapturingClient& c) { return c.setSubSolo(true); }, "/monitoring/speaker_functions",
         R"j({"b_sub_solo":true})j"},
        {"bass management", [](CapturingClient& c) { return c.setBassManagement(1); }, "/monitoring/control",
         R"j({"b_enable_bass_management":true})j"},
        {"speaker function noise", [](CapturingClient& c) { return c.setSpeakerFunctionMode(2); },
         "/monitoring/speaker_functions", R"j({"mode":"SYM('noise')"})j"},
        {"speaker function mute", [](CapturingClient& c) { return c.setSpeakerFunctionMode(1); },
         "/monitoring/speaker_functions", R"j({"mode":"SYM('mute')"})j"},
        {"speaker function solo", [](CapturingClient& c) { return c.setSpeakerFunctionMode(7); },
         "/monitoring/speaker_functions", R"j({"mode":"SYM('solo')"})j"},
        {"downmix", [](CapturingClient& c) { return c.setDownmix("dm-2"); }, "/monitoring/downmix/current",
         R"j({"uid":"dm-2"})j"},
        {"DRC", [](CapturingClient& c) { return c.setDRC(0); }, "/monitoring/drc", R"j({"enable":false})j"},
        {"listening format", [](CapturingClient& c) { return c.setListeningFormat(int(OgfRead::symbol("stereo"))); },
         "/io/decoders", R"j({"listening_format":"SYM('stereo')"})j"},
        {"talkback", [](CapturingClient& c) { return c.setTalkback(true); }, "/monitoring/control",
         R"j({"b_talkback_active":true})j"},
        {"talkback level", [](CapturingClient& c) { return c.setTalkbackInputLevel(-6.5f); }, "/monitoring/control",
         R"j({"talkback_input_level":-6.5})j"},
        {"talkback 2", [](CapturingClient& c) { return c.setTalkback2(true); }, "/monitoring/control",
         R"j({"b_talkback2_active":true})j"},
        {"talkback 2 level", [](CapturingClient& c) { return c.setTalkback2InputLevel(-3.25f); }, "/monitoring/control",
         R"j({"talkback2_input_level":-3.25})j"},
        {"listenback apply", [](CapturingClient& c) { return c.applyListenback(); }, "/monitoring/control",
         R"j({"main_source":2})j"},
        {"listenback level", [](CapturingClient& c) { return c.setListenbackInputLevel(-12.0f); }, "/monitoring/control",
         R"j({"listenback_input_level":-12.0})j"},
        {"listenback 2 apply", [](CapturingClient& c) { return c.applyListenback2(); }, "/monitoring/control",
         R"j({"main_source":1})j"},
        {"listenback 2 level", [](CapturingClient& c) { return c.setListenback2InputLevel(0.5f); },
         "/monitoring/control", R"j({"listenback2_input_level":0.5})j"},
        {"dim level", [](CapturingClient& c) { return c.setDimLevel(-20.5f); }, "/vantorix/volume",
         R"j({"dim_level":-20.5})j"},
        {"recall volume", [](CapturingClient& c) { return c.recallVolume(); }, "/vantorix/volume",
         R"j({"volume_recall":true})j"},
        {"snapshot", [](CapturingClient& c) { return c.loadMonitoringPreset(3); }, "/monitoring/preset/current",
         R"j({"id":3})j"},
        {"main destination", [](CapturingClient& c) { return c.setMainDestination(3); }, "/monitoring/control",
         R"j({"main_destination":3})j"},
        {"control-surface main monitor", [](CapturingClient& c) { return c.setAvidSelectMainMonitor(1); },
         "/io/midi_remote", R"j({"avid_select_main_monitor":1})j"},
        {"next speaker set", [](CapturingClient& c) { return c.nextSpeakerSet(); }, "/monitoring/control",
         R"j({"next_speaker_set":true})j"},
        {"summing mode", [](CapturingClient& c) { return c.setSourceSelectMode(1); }, "/monitoring/control",
         R"j({"source_select_mode":"SYM('sum')"})j"},
        {"main source", [](CapturingClient& c) { return c.setMainSource(6); }, "/monitoring/control",
         R"j({"main_source":6})j"},
        {"AFL", [](CapturingClient& c) { return c.setAflInput(true); }, "/monitoring/control",
         R"j({"b_afl_input_active":true})j"},
        {"AES insert", [](CapturingClient& c) { return c.setAltInput(true); }, "/monitoring/control",
         R"j({"b_alt_input_active":true})j"},
        {"talkback target", [](CapturingClient& c) { return c.setTalkbackTarget(2, true); },
         "/monitoring/entities/destination[2]", R"j({"is_talkback_target":true})j"},
        {"talkback 2 target", [](CapturingClient& c) { return c.setTalkback2Target(1, false); },
         "/monitoring/entities/destination[1]", R"j({"is_talkback2_target":false})j"},
        {"patch (one source)", [](CapturingClient& c) { return c.setDestinationPatch(1, 4); },
         "/monitoring/entities/destination[1]", R"j({"patch":4})j"},
        {"patch (list)", [](CapturingClient& c) { return c.setDestinationPatch(0, std::vector<int>{2, 5}); },
         "/monitoring/entities/destination[0]", R"j({"patch":[2,5]})j"},
        // A cue output copies no mixbus flag from its destination, so its patch is always the routed list.
        {"cue source", [](CapturingClient& c) { return c.setCueOutputSource(0, 1, true); },
         "/monitoring/entities/destination[1]", R"j({"patch":[1]})j"},
        {"cue source off", [](CapturingClient& c) { return c.setCueOutputSource(0, 1, false); },
         "/monitoring/entities/destination[1]", R"j({"patch":[]})j"},
        {"cue level", [](CapturingClient& c) { return c.setDestinationLevel(0, -9.5f); },
         "/monitoring/entities/destination[1]", R"j({"level":-9.5})j"},
        {"phone level", [](CapturingClient& c) { return c.setPhoneLevel(-10.5f); }, "/monitoring/control",
         R"j({"phone_level":-10.5})j"},
        {"phone source", [](CapturingClient& c) { return c.setPhoneSource(2); }, "/monitoring/control",
         R"j({"phone_source":2})j"},
        {"phone mute", [](CapturingClient& c) { return c.setPhoneMute(true); }, "/monitoring/control",
         R"j({"phone_mute":true})j"},
    };
    for (const auto& c : cases) {
        // A new client for each row keeps the rows independent: they can be reordered, and
        // `records` starts out empty.
        CapturingClient client;
        client.identify(true, false);
        // Listenback on with sources 2 and 1; cue output 1 on the output at position 1; summing off.
        client.publish("/monitoring/entities", R"j({"listenback_source":2,"listenback2_source":1})j");
        // Starting in toggle mode matters for the summing row: asking for the mode already in
        // force writes nothing, so the request for sum has to be a real change.
        client.publish("/monitoring/control",
                       R"j({"b_enable_listenback":true,"b_enable_listenback2":true,)j"
                       R"j("source_select_mode":"SYM('toggle')"})j");
        // Moves cue index and destination index apart (0 and 1), so a setter that mixes them up
        // produces a visibly wrong path.
        client.publish("/monitoring/remote", R"j({"avid_cue_out_1":1})j");
        client.publish("/monitoring/entities/destination",
                       R"j([{"name":"Main","channel_mask":3,"is_speaker_set":true},)j"
                       R"j({"name":"Cue","channel_mask":3,"is_mixbus":true}])j");
        // A precondition of the cue rows. If the setup stopped placing the cue output, this fails
        // here with the row's name instead of as a confusing path mismatch.
        ASSERT_EQ(client.cueOutputs()[0].position, 1) << c.name;
        // The setter's result is not looked at; the record it leaves behind is the evidence.
        c.set(client);
        // Neither zero nor two records are accepted. Being fatal, a failure here ends the whole
        // test, so the rows after it are not run.
        ASSERT_EQ(client.records.size(), 1u) << c.name;
        EXPECT_EQ(client.records[0].path, c.path) << c.name;
        EXPECT_EQ(client.records[0].json, c.json) << c.name;
    }
    // The record itself: length, type, path length, path, payload.
    const std::string record = encodePersistanceRecord(PersistanceSet, "/vantorix/volume", R"j({"mute":true})j");
    // The length 0x22 = 34 counts everything after its own four bytes: 1 for the type, 4 for the
    // path length, 16 for the path and 13 for the payload. Both lengths are big-endian. The
    // explicit count 9 is needed because the header starts with zero bytes, where a string built
    // from a plain literal would stop.
    EXPECT_EQ(record, std::string("\x00\x00\x00\x22\x03\x00\x00\x00\x10", 9) + "/vantorix/volume" + R"j({"mute":true})j");
}

TEST(PersistanceCommands, WholeSpeakerSetMaskClearsTheSolo)
{
    CapturingClient client;
    client.identify(true, false);
    // Format 7 makes the speaker set consist of three channels, so the mask 7 below covers it
    // completely, while 2 selects only bit 1, which is R.
    client.publish("/monitoring/speaker_functions", R"j({"mode":"SYM('solo')","format":7})j");
    client.setSpeakerFunctionChannels(7);
    client.setSpeakerFunctionChannels(2);
    ASSERT_EQ(client.writes.size(), 2u);
    EXPECT_EQ(client.writes[0].path, "/monitoring/speaker_functions");
    // Soloing the complete set is the same as soloing nothing, so no channel may be sent as true.
    EXPECT_EQ(client.writes[0].json.find("true"), std::string::npos);
    // Searching for fragments keeps the check independent of the member order and of the other
    // channels. The deselected L must be written as false explicitly; leaving it out would not
    // switch it off.
    EXPECT_NE(client.writes[1].json.find(R"j("R":{"state":true})j"), std::string::npos);
    EXPECT_NE(client.writes[1].json.find(R"j("L":{"state":false})j"), std::string::npos);
}

TEST(PersistanceCommands, SummingModeAndMainSource)
{
    CapturingClient client;
    client.identify(true, false);
    // The speaker set in the middle separates list position from output index: C is at position 2
    // but is only the second mixbus output.
    client.publish("/monitoring/entities/destination",
                   R"j([{"name":"A","channel_mask":3,"is_mixbus":"SYM('true')"},{"name":"x","channel_mask":1,"is_speaker_set":"SYM('true')"},)j"
                   R"j({"name":"C","channel_mask":3,"is_mixbus":"SYM('true')"}])j");
    client.publish("/monitoring/control", R"j({"source_select_mode":"SYM('toggle')","main_source":-1})j");
    // Toggle mode is 0 and already in force, so the setter reports false and nothing is written.
    EXPECT_FALSE(client.setSourceSelectMode(0));
    EXPECT_TRUE(client.writes.empty());
    // Negative selections refer to destinations: the value n stands for position -n - 1, so -1 is
    // position 0, named A. The fatal check guards the dereference on the next line.
    ASSERT_TRUE(client.mainSource());
    EXPECT_EQ(client.mainSource()->name, "A");
    client.publish("/monitoring/control", R"j({"main_source":-3})j");
    ASSERT_TRUE(client.mainSource());
    // -3 gives position 2, which is C. Counting only the mixbus outputs would have run past the
    // end, since there are just two.
    EXPECT_EQ(client.mainSource()->name, "C");
    client.setSourceSelectMode(1);
    ASSERT_EQ(client.writes.size(), 1u);
    EXPECT_EQ(client.writes[0].json, "\"SYM('sum')\"");
}

TEST(PersistanceCommands, CueOutputSelectionTogglesRoutedSources)
{
    CapturingClient client;
    client.identify(true, false);
    client.publish("/monitoring/remote", R"j({"avid_cue_out_1":0})j");
    client.publish("/monitoring/entities/source",
                   R"j([{"name":"S0","channel_mask":3},{"name":"S1","channel_mask":3}])j");
    client.publish("/monitoring/entities/destination", R"j([{"name":"Cue","channel_mask":3,"is_mixbus":"SYM('true')"}])j");
    // The matrix has one row per source and one column per destination. Row 0, column 0 is active
    // with a positive cell, so source 0 feeds the cue output; row 1 is empty.
    client.publish("/monitoring/entities/routes", R"j([[{"active":"SYM('true')","data":[[1]]}],[]])j");
    // Also a precondition: the toggling below is meaningless unless source 0 starts out routed and
    // source 1 does not.
    ASSERT_EQ(client.cueOutputs()[0].routedSources, std::vector<int>{0});
    client.setCueOutputSource(0, 0, true); // already routed: removed
    client.setCueOutputSource(0, 1, true); // new: appended
    client.setCueOutputSource(5, 1, true); // no such cue output
    // Two writes for three calls: the unknown cue index is refused before anything is sent.
    ASSERT_EQ(client.writes.size(), 2u);
    EXPECT_EQ(client.writes[0].path, "/monitoring/entities/destination[0]/patch");
    EXPECT_EQ(client.writes[0].json, "[]");
    // Source 0 is still in the list although the first call removed it. A write does not alter the
    // client's own state; only a publication does, and none has arrived in between, so both calls
    // start from the routing {0}.
    EXPECT_EQ(client.writes[1].json, "[0,1]");
}

TEST(PersistanceParsers, AHandlerExceptionDoesNotEscapeTheMerge)
{
    CapturingClient client;
    client.identify(false, false);
    // Throws from inside the delivery, while the client is still busy merging. It is a local
    // object, so it unregisters when the test ends and cannot disturb the tests that follow.
    class Thrower {
    public:
        Thrower() : _observer(*this, &Thrower::on) { addNotificationObserver(_observer); }
        ~Thrower() { removeNotificationObserver(_observer); }
        void on(const Poco::AutoPtr<MonitoringMuteChangeNotification>&) { throw std::runtime_error("observer failed"); }

    private:
        Poco::NObserver<Thrower, MonitoringMuteChangeNotification> _observer;
    } thrower;
    // publish() also asserts that the merge reported success, so the exception must neither escape
    // nor turn the publication into a failed one.
    EXPECT_NO_THROW(client.publish("/vantorix/volume", R"j({"mute":"SYM('true')"})j"));
    // The published value has to hold even though an observer failed while being told about it.
    EXPECT_TRUE(client.isMuted());
}

TEST(PersistanceParsers, AShorterDownmixListClearsACurrentIndexPastItsEnd)
{
    CapturingClient client;
    client.identify(true, false);
    // Three entries make index 2 the last valid one; the shorter list published later leaves it
    // without an entry.
    client.publish("/monitoring/downmix",
                   R"j({"available":[{"sym":"SYM('a')","uid":"a"},{"sym":"SYM('b')","uid":"b"},)j"
                   R"j({"sym":"SYM('c')","uid":"c"}]})j");
    client.publish("/monitoring/downmix/current", R"j({"id":2})j");
    ASSERT_EQ(client.downmixes().current, 2);
    client.publish("/monitoring/downmix", R"j({"available":[{"sym":"SYM('a')","uid":"a"}]})j");
    EXPECT_EQ(client.downmixes().entries.size(), 1u);
    // -1 means no current entry. Keeping 2 with a single entry left would send users of `current`
    // past the end of `entries`.
    EXPECT_EQ(client.downmixes().current, -1);
}

TEST(PersistanceParsers, ANewDownmixListTakesTheCurrentIdPublishedWithIt)
{
    const std::string three = R"j([{"sym":"SYM('a')","uid":"a"},{"sym":"SYM('b')","uid":"b"},{"sym":"SYM('c')","uid":"c"}])j";
    // The id is judged against the list it arrives with. Against the old, still empty list even id
    // 1 would be rejected. Id 3 equals the size of the new list, so it is the first one out of
    // range, and it ends at -1 like a negative or absent id.
    const struct Case {
        std::string publication;
        int current;
        std::size_t currentNotifications;
    } cases[] = {
        {R"j({"available":)j" + three + R"j(,"current":{"id":1}})j", 1, 1},
        {R"j({"available":)j" + three + R"j(,"current":{"id":3}})j", -1, 0},
        {R"j({"available":)j" + three + R"j(,"current":{"id":-1}})j", -1, 0},
        {R"j({"available":)j" + three + "}", -1, 0},
    };
    for (const auto& c : cases) {
        CapturingClient client;
        client.identify(true, false);
        Collector collector;
        client.publish("/monitoring/downmix", c.publication);
        EXPECT_EQ(client.downmixes().entries.size(), 3u) << c.publication;
        EXPECT_EQ(client.downmixes().current, c.current) << c.publication;
        EXPECT_EQ(collector.of<MonitoringDownmixAvailableChangeNotification>().size(), 1u) << c.publication;
        const auto current = collector.of<MonitoringDownmixCurrentChangeNotification>();
        // A fresh client already has -1, so the cases that end at -1 change nothing and must not
        // announce a current entry.
        EXPECT_EQ(current.size(), c.currentNotifications) << c.publication;
    }
}

TEST(PersistanceParsers, ACueOutputTakesTheNameOfItsDestination)
{
    CapturingClient client;
    client.identify(true, false);
    client.publish("/monitoring/remote", R"j({"avid_cue_out_1":0})j");
    // Two mixbus destinations with distinct names and uids, so a cue output that takes over only
    // one of the two fields is noticed.
    client.publish("/monitoring/entities/destination",
                   R"j([{"name":"Cue A","channel_mask":3,"is_mixbus":true,"uid":"a"},)j"
                   R"j({"name":"Cue B","channel_mask":3,"is_mixbus":true,"uid":"b"}])j");
    EXPECT_EQ(client.cueOutputs()[0].name, "Cue A");
    EXPECT_EQ(client.cueOutputs()[0].uid, "a");

    // Moved to the other destination: both uid and name follow it.
    Collector collector;
    // Only the assignment changes here and the destinations are not sent again, so name and uid
    // have to be looked up in the list received earlier.
    client.publish("/monitoring/remote", R"j({"avid_cue_out_1":1})j");
    EXPECT_EQ(client.cueOutputs()[0].name, "Cue B");
    EXPECT_EQ(client.cueOutputs()[0].uid, "b");
    ASSERT_FALSE(collector.cueNames.empty());
    // Looks at the first notification, not the last: observers must not be shown the old name, or
    // an empty one, before the new one.
    EXPECT_EQ(collector.cueNames.front(), "Cue B");
}

TEST(PersistanceParsers, ASourceListAfterTheSelectionPostsTheSelectionAgain)
{
    CapturingClient client;
    client.identify(true, false);
    Collector collector;
    // The control tree comes before the sources on connect: the selection first points at nothing.
    client.publish("/monitoring/control", R"j({"source_select_mode":"SYM('toggle')","main_source":1})j");
    // The selection is announced although it resolves to no source yet, so the count recorded is
    // 0.
    ASSERT_EQ(collector.selectedSources, std::vector<std::size_t>{0});
    const std::string sources = R"j([{"name":"S0","channel_mask":3},{"name":"S1","channel_mask":3}])j";
    client.publish("/monitoring/entities/source", sources);
    // The selection value itself did not change, but what it resolves to did. Without the second
    // notification an observer would keep the empty selection from before the list arrived.
    ASSERT_EQ(collector.selectedSources, (std::vector<std::size_t>{0, 1}));
    ASSERT_TRUE(client.mainSource());
    EXPECT_EQ(client.mainSource()->name, "S1");
    // The same list again changes nothing.
    client.publish("/monitoring/entities/source", sources);
    // Still two: an identical list leaves the resolved selection as it was.
    EXPECT_EQ(collector.selectedSources.size(), 2u);
}

TEST(PersistanceCommands, TwoClientsReadOnOneThreadKeepTheirOwnLists)
{
    // Both clients are alive on the same thread and receive differing data, in alternation, so
    // state shared between instances would show up.
    CapturingClient first;
    CapturingClient second;
    for (CapturingClient* client : {&first, &second})
        client->identify(true, false);
    first.publish("/vantorix/preset", R"j({"available":[{"id":1,"fullname":"First"}]})j");
    second.publish("/vantorix/preset", R"j({"available":[{"id":2,"fullname":"Second"}]})j");
    first.publish("/monitoring/entities/source", R"j([{"name":"F0","channel_mask":3}])j");
    second.publish("/monitoring/entities/source", R"j([{"name":"S0","channel_mask":3},{"name":"S1","channel_mask":3}])j");
    first.publish("/monitoring/control", R"j({"source_select_mode":"SYM('toggle')","main_source":0})j");
    second.publish("/monitoring/control", R"j({"source_select_mode":"SYM('toggle')","main_source":1})j");

    // Everything is fetched from both clients before anything is compared. If the getters shared
    // one buffer per thread, the second call would overwrite what the first reference shows, and
    // the checks on `first` would fail.
    const auto& firstPresets = first.presets();
    const auto& secondPresets = second.presets();
    const auto& firstSources = first.sources();
    const auto& secondSources = second.sources();
    const auto firstMain = first.mainSource();
    const auto secondMain = second.mainSource();
    EXPECT_EQ(firstPresets, (std::map<int, std::string>{{1, "First"}}));
    EXPECT_EQ(secondPresets, (std::map<int, std::string>{{2, "Second"}}));
    EXPECT_EQ(firstSources.size(), 1u);
    EXPECT_EQ(secondSources.size(), 2u);
    // Guards both dereferences below at once.
    ASSERT_TRUE(firstMain && secondMain);
    EXPECT_EQ(firstMain->name, "F0");
    EXPECT_EQ(secondMain->name, "S1");
}

TEST(PersistanceCommands, GettersHandOutCopiesThatOutliveTheNextPublication)
{
    CapturingClient client;
    client.identify(true, false);
    client.publish("/vantorix/preset", R"j({"available":[{"id":1,"fullname":"Preset"}]})j");
    client.publish("/monitoring/preset", R"j({"available":[{"id":2,"name":"Snapshot"}]})j");
    client.publish("/monitoring/entities/destination", R"j([{"name":"Main","channel_mask":3,"is_speaker_set":true}])j");
    client.publish("/monitoring/entities/source", R"j([{"name":"S0","channel_mask":3},{"name":"S1","channel_mask":3}])j");
    client.publish("/monitoring/control", R"j({"source_select_mode":"SYM('toggle')","main_source":1,"main_destination":0})j");

    // Presets and snapshots share a type: one getter's copy is not the other's.
    const auto& presets = client.presets();
    const auto& snapshots = client.monitoringPresets();
    // Both maps are fetched before this check, so a buffer chosen by type alone would make
    // `presets` show the snapshot.
    EXPECT_EQ(presets, (std::map<int, std::string>{{1, "Preset"}}));
    EXPECT_EQ(snapshots, (std::map<int, std::string>{{2, "Snapshot"}}));

    // Binding to a const reference extends the life of a returned copy to the end of the test. A
    // getter that returned a reference into the client's state would show the new lists below
    // instead.
    const auto& sources = client.sources();
    const auto& destinations = client.destinations();
    const auto source = client.mainSource();
    const auto destination = client.mainDestination();
    ASSERT_TRUE(source);
    ASSERT_TRUE(destination);
    // The unit replaces both lists: what was handed out keeps the state it was taken from.
    client.publish("/monitoring/entities/source",
                   R"j([{"name":"N0","channel_mask":3},{"name":"N1","channel_mask":3},{"name":"N2","channel_mask":3}])j");
    client.publish("/monitoring/entities/destination",
                   R"j([{"name":"Other","channel_mask":1,"is_speaker_set":true},{"name":"More","channel_mask":1,"is_speaker_set":true}])j");
    // The sizes are the old ones, 2 and 1; the publications in between carried 3 and 2 entries.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].name, "S1");
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].name, "Main");
    EXPECT_EQ(source->name, "S1");
    EXPECT_EQ(destination->name, "Main");
    EXPECT_EQ(client.sources().size(), 3u);
    ASSERT_TRUE(client.mainSource());
    // The selection is an index, not an identity: main_source is still 1, so the live getter now
    // gives the second entry of the new list, while the copy taken earlier stays S1.
    EXPECT_EQ(client.mainSource()->name, "N1");
}

TEST(PersistanceParsers, ChannelMasksKeepOnlyTheChannelBits)
{
    // Bits 0 to 51 are channels; a higher bit is cut from the mask.
    const std::uint64_t channels = (std::uint64_t(1) << 52) - 1;
    // Integers and reals are treated differently. A negative integer is taken as its bit pattern,
    // then cut; a negative real gives 0. Reals lose their fraction (7.9 becomes 7) and count only
    // below 2^64, since converting a larger one to a 64-bit integer is undefined. 1e19 still fits,
    // so its lower 52 bits remain. Strings and symbols give 0, even one that reads "3".
    const struct Case {
        const char* json;
        std::uint64_t mask;
    } cases[] = {
        {"3", 3},
        {"-1", 0xffffffffu}, // an int is its 32 unsigned bits
        {"-2147483648", 0x80000000u},
        {"2251799813685248", std::uint64_t(1) << 51},  // int64, the last channel
        {"4503599627370501", 5},                        // int64, bit 52 cut
        {"\"INT64('4294967296')\"", std::uint64_t(1) << 32},
        {"\"INT64('-1')\"", channels},
        {"3.0", 3},
        {"7.9", 7},
        {"2251799813685248.0", std::uint64_t(1) << 51},
        {"9.223372036854775808e18", 0}, // bit 63 only, cut
        {"1e19", 10000000000000000000u & channels},
        {"1.8446744073709552e19", 0}, // 2^64: past every mask
        {"1e300", 0},
        {"-1.0", 0},
        {"-1e300", 0},
        {"\"3\"", 0},
        {"\"SYM('true')\"", 0},
    };
    for (const auto& c : cases) {
        const auto hash = objectFromJson(std::string(R"j({"m":)j") + c.json + "}");
        EXPECT_EQ(OgfRead::readMask(OgfRead::member(hash, "m")), c.mask) << c.json;
    }
    // Reals no JSON text can carry.
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        // Built directly from the double, as JSON has no notation for NaN or infinity.
        const OgfRead::Object node(new OgfObject(Poco::Any(value)));
        // Makes sure the value really reaches the branch for reals; otherwise a mask of 0 could
        // just mean that the type was not recognised.
        ASSERT_EQ(node->type(), OGF_TYPE_DOUBLE);
        EXPECT_EQ(OgfRead::readMask(node), 0u) << value;
    }
    // A node built from nullptr gives an empty mask too, so callers need not tell it apart from
    // one without channels.
    EXPECT_EQ(OgfRead::readMask(OgfRead::Object(new OgfObject(nullptr, false))), 0u);

    // A source whose only channel is above the table is left out like one without channels.
    CapturingClient client;
    client.identify(true, false);
    client.publish("/monitoring/entities/source",
                   R"j([{"name":"Above","channel_mask":4503599627370496},{"name":"Real","channel_mask":3.0},)j"
                   R"j({"name":"Wide","channel_mask":4503599627370501},{"name":"Negative","channel_mask":-4.0}])j");
    // 4503599627370496 is 2^52, so nothing is left after the cut, and -4.0 is a negative real:
    // both masks are 0 and both sources are dropped. The other two keep their positions in the
    // unit's list, 1 and 2, and the extra bit in 2^52 + 5 is removed, leaving 5.
    ASSERT_EQ(client.sources().size(), 2u);
    EXPECT_EQ(client.sources()[0].position, 1);
    EXPECT_EQ(client.sources()[0].channelMask, 3u);
    EXPECT_EQ(client.sources()[1].position, 2);
    EXPECT_EQ(client.sources()[1].channelMask, 5u);
}

TEST(PersistanceParsers, RoutingSkipsMissingRowsAndStoresEveryOutput)
{
    CapturingClient client;
    client.identify(true, false);
    client.publish("/monitoring/entities/destination",
                   R"j([{"name":"A","channel_mask":3,"is_mixbus":true},{"name":"Main","channel_mask":3,"is_speaker_set":true},)j"
                   R"j({"name":"B","channel_mask":3,"is_mixbus":true}])j");
    client.publish("/monitoring/entities/source",
                   R"j([{"name":"S0","channel_mask":3},{"name":"S1","channel_mask":3},{"name":"S2","channel_mask":3},)j"
                   R"j({"name":"S3","channel_mask":3}])j");
    // The speaker set is not an output, so the outputs at index 0 and 1 stand for the destinations
    // at positions 0 and 2. Columns of the route matrix follow the positions, not these indexes.
    ASSERT_EQ(client.outputs().size(), 2u);
    Collector collector;
    // Rows for sources 0 to 2 only: source 3 lies past the list. Row 1 is no list; an inactive route, a route
    // with no positive cell and one to the speaker set route nothing.
    const std::string on = R"j({"active":true,"data":[[0,1]]})j";
    // In `on` the data holds the cells 0 and 1, so one positive cell is enough for a route. The
    // number 7 in place of row 1 must be skipped without shifting row 2 onto source 1.
    client.publish("/monitoring/entities/routes",
                   "[[" + on + ",{}," + on + "],7,[{\"active\":false,\"data\":[[1]]}," + on +
                       R"j(,{"active":true,"data":[[0]]}]])j");
    ASSERT_EQ(client.outputs().size(), 2u);
    EXPECT_EQ(client.outputs()[0].routedSources, std::vector<int>{0});
    EXPECT_EQ(client.outputs()[1].routedSources, std::vector<int>{0});
    // Both outputs gained source 0, yet observers get a single notification for the publication.
    EXPECT_EQ(collector.of<MonitoringOutputChangeNotification>().size(), 1u);

    // Both outputs change at once: the second is stored too, with one notification.
    client.publish("/monitoring/entities/routes[2]", "[" + on + ",{}," + on + "]");
    EXPECT_EQ(client.outputs()[0].routedSources, (std::vector<int>{0, 2}));
    // Stopping at the first output that differs would leave this one at {0}, and the notification
    // would then go out with a half-updated list.
    EXPECT_EQ(client.outputs()[1].routedSources, (std::vector<int>{0, 2}));
    EXPECT_EQ(collector.of<MonitoringOutputChangeNotification>().size(), 2u);
}

TEST(PersistanceCommands, ClassIdTooLargeForAnIntIsAbsent)
{
    // Without a usable class the id is the srpid shifted right by 20 bits: 0x1600001 gives 0x16
    // and 0x500001 gives 5. An srpid of 1 is valid and gives 0, while 0 and negative ones give -1.
    // A class such as 0xffff0005 does not fit an int and is treated as absent rather than being
    // truncated to a negative number.
    const struct Case {
        int srpid;
        const char* config;
        int classId;
    } cases[] = {
        {0x1600001, nullptr, 0x16},
        {0x1600001, R"j({"class":5})j", 5},
        {0x1600001, R"j({"class":4294901765})j", 0x16}, // 0xffff0005
        {0x500001, R"j({"class":"INT64('4294901765')"})j", 5},
        {1, R"j({"class":4294901765})j", 0},
        {0, R"j({"class":4294901765})j", -1},
        {-5, R"j({"class":4294901765})j", -1},
        {0, nullptr, -1},
    };
    for (const auto& c : cases) {
        CapturingClient client;
        client.identify(false, false, "4.1.0", c.srpid);
        // A null config means that nothing is published, which differs from publishing a config
        // without a class.
        if (c.config)
            client.publish("/config", c.config);
        EXPECT_EQ(client.classId(), c.classId) << c.srpid << " " << (c.config ? c.config : "no class");
    }
}

namespace {

// Reads every registered list whole, whatever the merge says changed: the reference for the client that reads
// only the changed elements.
class WholeReadingClient : public CapturingClient {
public:
    // The change set is dropped and the call goes to the handler that reads the complete node.
    // Overriding this one entry point is enough, because everything else is inherited from the
    // client under comparison.
    void onPublicationChanges(int id, Poco::AutoPtr<OgfObject> node, const PublicationChanges&) override
    {
        onPublication(id, node);
    }
};

// The names of the notifications one client posts.
class PostedBy {
public:
    // Keeps the address of the client for comparison, so the client has to outlive this object.
    explicit PostedBy(const PersistanceMonitoringClient& client) : _client(&client), _observer(*this, &PostedBy::on)
    {
        addNotificationObserver(_observer);
    }
    ~PostedBy() { removeNotificationObserver(_observer); }

    void on(const Poco::AutoPtr<MonitoringChangeNotification>& notification)
    {
        // The two clients in the comparison publish while both collectors are registered, so each
        // collector also sees the other client's notifications and must discard them.
        if (notification->client() == _client)
            names.push_back(notification->name());
    }
    // Hands over the names and leaves the list empty, so a second call returns only what was
    // posted since.
    std::vector<std::string> take() { return std::exchange(names, {}); }

private:
    // In posting order and with repeats, so comparing two such lists also catches a different
    // order or a doubled notification.
    std::vector<std::string> names;
    const PersistanceMonitoringClient* _client;
    Poco::NObserver<PostedBy, MonitoringChangeNotification> _observer;
};

// A field counts in the comparison only if it is written here, so a new field of the entity has to
// be added to be covered. std::to_string prints six decimals, which hides smaller differences in
// level.
std::string entityText(const MonitoringEntity& e)
{
    return std::to_string(e.position) + ":" + e.name + "/" + e.uid + "/" + std::to_string(e.channelMask) + "/" +
           std::to_string(e.isMixbus) + "/" + std::to_string(e.mixbusPeer) + "/" + std::to_string(e.level);
}

// Flattens what the getters return into one string, so a single comparison covers the state and a
// failure prints both versions in full.
std::string stateOf(const PersistanceMonitoringClient& client)
{
    std::string text = "sources";
    for (const auto& s : client.sources())
        text += " " + entityText(s);
    text += " | speaker sets";
    for (const auto& d : client.destinations())
        text += " " + entityText(d);
    // The braced list holds copies and needs both getters to return the same type. Outputs and cue
    // outputs get separate sections, so an entity that moves from one to the other changes the
    // text.
    for (const auto& list : {client.outputs(), client.cueOutputs()}) {
        text += " | outputs";
        for (const auto& o : list) {
            // The two talkback flags are written as adjacent digits, first the one for talkback
            // and then the one for talkback 2.
            text += " " + entityText(o) + "/" + std::to_string(o.isTalkbackTarget) + std::to_string(o.isTalkback2Target);
            for (int source : o.routedSources)
                text += "," + std::to_string(source);
        }
    }
    return text;
}

} // namespace

// A publication inside some elements of the source or destination list is read element by element when no entity
// changes its identity: the notifications and the state must be exactly those of reading the whole list again.
TEST(PersistanceParsers, ChangedElementsAreReadAsTheWholeListWouldBe)
{
    CapturingClient elements;
    WholeReadingClient whole;
    // A braced list in a range-for needs items of one type, hence the casts to the common base;
    // the overridden handler is still reached through virtual dispatch.
    for (CapturingClient* client : {static_cast<CapturingClient*>(&elements), static_cast<CapturingClient*>(&whole)}) {
        client->identify(true, false);
        // Puts the cue outputs on the destinations at positions 1 and 3, both mixbuses, with the
        // speaker sets at 0 and 2 in between.
        client->publish("/monitoring/remote", R"j({"avid_cue_out_1":1,"avid_cue_out_2":3})j");
        client->publish("/monitoring/entities/destination",
                        R"j([{"name":"Main","channel_mask":3,"is_speaker_set":true,"uid":"d0"},)j"
                        R"j({"name":"Cue","channel_mask":3,"is_mixbus":true,"src_mixbus":1,"uid":"d1"},)j"
                        R"j({"name":"Alt","channel_mask":7,"is_speaker_set":true,"uid":"d2"},)j"
                        R"j({"name":"Phones","channel_mask":3,"is_mixbus":true,"uid":"d3"}])j");
        // S1 points at destination 1 through dest_mixbus, and that destination points back at
        // source 1 through src_mixbus. This pair lets the steps below change a cue's gain through
        // a source's level.
        client->publish("/monitoring/entities/source",
                        R"j([{"name":"S0","channel_mask":3,"uid":"s0","level":-1},)j"
                        R"j({"name":"S1","channel_mask":3,"uid":"s1","is_mixbus":true,"dest_mixbus":1,"level":-6},)j"
                        R"j({"name":"S2","channel_mask":3,"uid":"s2"},{"name":"S3","channel_mask":3,"uid":"s3"}])j");
        // Source 1 is routed to destination 1 and source 3 to destination 3; the empty rows leave
        // the sources 0 and 2 unrouted.
        client->publish("/monitoring/entities/routes",
                        R"j([[],[{},{"active":true,"data":[[1]]}],[],[{},{},{},{"active":true,"data":[[1]]}]])j");
    }
    struct Step {
        const char* what;
        const char* path;
        const char* json;
    };
    // The steps build on one another and their order matters: a source can only be shown again
    // after the step that hid it, and S1 stops feeding the cue after its level steps. A difference
    // in one step may therefore show up again in later ones.
    const Step steps[] = {
        {"a plain source's level", "/monitoring/entities/source[0]", R"j({"level":-3})j"},
        {"the level of the source feeding a cue", "/monitoring/entities/source[1]", R"j({"level":-4})j"},
        {"a level as a scalar", "/monitoring/entities/source[1]/level", "-5"},
        {"a source that stops feeding the cue", "/monitoring/entities/source[1]", R"j({"dest_mixbus":2})j"},
        {"a new field nobody reads", "/monitoring/entities/source[3]", R"j({"notes":"x"})j"},
        {"a source's name", "/monitoring/entities/source[2]", R"j({"name":"S2b"})j"},
        {"a source hidden", "/monitoring/entities/source[0]", R"j({"is_hidden_main":true})j"},
        {"a hidden source shown again", "/monitoring/entities/source[0]", R"j({"is_hidden_main":false})j"},
        {"a cue output's talkback flag", "/monitoring/entities/destination[1]", R"j({"is_talkback_target":true})j"},
        {"another output's flag", "/monitoring/entities/destination[3]", R"j({"is_talkback2_target":true})j"},
        {"a speaker set's name", "/monitoring/entities/destination[0]", R"j({"name":"Main 2"})j"},
        {"a speaker set locked", "/monitoring/entities/destination[2]", R"j({"is_locked":true})j"},
        {"an output's peer, outside its identity", "/monitoring/entities/destination[3]", R"j({"src_mixbus":0})j"},
        {"two elements in one publication", "/monitoring/entities",
         R"j({"source":[{"level":-2},{"level":-7},{},{"level":-9}]})j"},
    };
    for (const auto& step : steps) {
        // Created anew for each step, after the setup, so the names compared belong to this step
        // alone.
        PostedBy postedByElements(elements), postedByWhole(whole);
        // A bare number such as -5 does not start with a brace or bracket. It is wrapped directly
        // as a double node and merged at the leaf path, while objects and lists go through the
        // JSON helper.
        const bool scalar = step.json[0] != '{' && step.json[0] != '[';
        for (CapturingClient* client : {static_cast<CapturingClient*>(&elements), static_cast<CapturingClient*>(&whole)}) {
            if (scalar)
                ASSERT_TRUE(client->mergePublication(new OgfObject(Poco::Any(std::stod(step.json))), step.path));
            else
                client->publish(step.path, step.json);
        }
        // Equal lists may both be empty, as a step need not post anything; what counts is that
        // reading single elements neither loses a notification nor adds one.
        EXPECT_EQ(postedByElements.take(), postedByWhole.take()) << step.what;
        // Compared after each step, so the step that first makes the two readings drift apart is
        // the one named in the failure.
        EXPECT_EQ(stateOf(elements), stateOf(whole)) << step.what;
    }
}
