/*
 * Turns values published by a unit into typed notifications for the rest of the client.
 * registerSubscriptions ties each path to a handler; when a merge changes the mirror,
 * onPublication or onPublicationChanges finds the entry and dispatch runs its handler. The handler
 * reads the node or the mirror, updates the cached lists and posts what changed. The cue outputs
 * hold copies taken from the outputs and sources, so those lists have to be stored before the sync
 * methods run. One mutex guards the mirror and the caches, and handlers take it again while the
 * merge holds it, so it must be recursive.
 */
#include "persistance/PersistanceMonitoringClient.h"

#include "monitoring/ChannelLabels.h"
#include "monitoring/MonitoringChangeNotifications.h"
#include "base/NotificationPosting.h"
#include "persistance/OgfRead.h"
#include "base/Logger.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace Sorvane::Communication::Persistance {

using namespace Sorvane::Notification;
using namespace OgfRead;
using Monitoring::DownmixEntry;
using Monitoring::DownmixList;

namespace {

// Sizes both _cueOutputs and the key table in onPubMonitoringRemote. Raising it without adding
// names to that table would leave null pointers at its end.
constexpr int kCueOutputs = 4;

template <class N, class... Args>
void post(Args&&... args)
{
    // The AutoPtr takes over the first reference of the new notification, so nothing here has to
    // release it.
    Sorvane::Notification::postNotification(Poco::AutoPtr<Poco::Notification>(new N(std::forward<Args>(args)...)));
}

// Halves away from zero, to hundredths.
double roundHundredths(double value)
{
    // Adds just under a half, with the sign of the value, and cuts off the fraction: 2.346 becomes
    // 234.6, then about 235.1, then 235, and 2.35 is returned; -2.346 gives -2.35.
    const double scaled = value * 100.0;
    // The constant is the largest double below 0.5. With a plain 0.5, a scaled value just under a
    // half would be pushed up to 1 by the rounding of the addition itself, while an exact half
    // still reaches the next whole number.
    return std::trunc(scaled + std::copysign(0.49999999999999994, scaled)) / 100.0;
}

bool sameEntities(const std::vector<MonitoringEntity>& a, const std::vector<MonitoringEntity>& b)
{
    // Callers still copy levels or talkback flags over after a match, so equal lists must not be
    // taken to mean that every field is the same.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool sameOutputs(const std::vector<MonitoringOutput>& a, const std::vector<MonitoringOutput>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A source of the list, or none for an element the client does not show.
std::optional<MonitoringEntity> sourceEntity(int position, const Object& element)
{
    if (!isHash(element))
        return std::nullopt;
    // One of these flags is enough to drop the element. The elements after it keep their own
    // positions, so the resulting list can have gaps.
    if (entityFlag(element, key<"is_hidden_main">()) || entityFlag(element, key<"is_talkback">()) ||
        entityFlag(element, key<"is_talkback2">()) || entityFlag(element, key<"is_locked">()))
        return std::nullopt;
    bool named = false;
    MonitoringEntity entity;
    entity.name = readString(member(element, key<"name">()), &named);
    entity.channelMask = readMask(member(element, key<"channel_mask">()));
    // An entry without a readable name, or with no channel at all, is dropped like a hidden one.
    if (!named || entity.channelMask == 0)
        return std::nullopt;
    // The index in the published list, not in the filtered one. Routes, cue outputs and atPosition
    // all look entries up by this number.
    entity.position = position;
    entity.uid = readString(member(element, key<"uid">()));
    entity.isMixbus = entityFlag(element, key<"is_mixbus">());
    // For a mixbus, the position of the destination it returns from. Any other source gets -1,
    // which cueFollowsPeer and syncCueGains keep from matching an unassigned cue output.
    entity.mixbusPeer = entity.isMixbus ? readInt(member(element, key<"dest_mixbus">()), -1) : -1;
    entity.level = float(readNumber(member(element, key<"level">()), 0.0));
    return entity;
}

// A destination of the list: a speaker set, a mixbus output, or neither.
struct Destination {
    // The entity is filled in just when kind is not None. A speaker set uses only the
    // MonitoringEntity part of it, which the callers cut out with a cast.
    enum Kind { None, SpeakerSet, Output } kind = None;
    MonitoringOutput entity;
};

Destination destinationOf(int position, const Object& element)
{
    Destination none;
    if (!isHash(element))
        return none;
    // When both flags are set the speaker set wins, since that branch returns before the mixbus
    // fields are read.
    const bool speakerSet = entityFlag(element, key<"is_speaker_set">());
    const bool mixbus = entityFlag(element, key<"is_mixbus">());
    if (!speakerSet && !mixbus)
        return none;
    if (entityFlag(element, key<"is_hidden_main">()) || entityFlag(element, key<"is_headphone">()))
        return none;
    // The lock hides speaker sets alone; a locked mixbus still comes through as an output.
    if (speakerSet && entityFlag(element, key<"is_locked">()))
        return none;
    bool named = false;
    Destination destination;
    MonitoringOutput& entity = destination.entity;
    entity.name = readString(member(element, key<"name">()), &named);
    entity.channelMask = readMask(member(element, key<"channel_mask">()));
    if (!named || entity.channelMask == 0)
        return none;
    entity.position = position;
    entity.uid = readString(member(element, key<"uid">()));
    if (speakerSet) {
        destination.kind = Destination::SpeakerSet;
        return destination;
    }
    destination.kind = Destination::Output;
    entity.isMixbus = true;
    // The routed sources are not read here and stay empty. They come from the separate routes
    // list, through updateEntitiesRouting.
    entity.mixbusPeer = readInt(member(element, key<"src_mixbus">()), -1);
    entity.isTalkbackTarget = entityFlag(element, key<"is_talkback_target">());
    entity.isTalkback2Target = entityFlag(element, key<"is_talkback2_target">());
    return destination;
}

// The entry of a list kept in element order, by its position; null when the element has none.
template <class Entity>
Entity* atPosition(std::vector<Entity>& entities, int position)
{
    // The binary search needs positions in rising order, which holds because the lists are filled
    // while walking the published list. With positions 0, 2 and 5, a search for 3 stops at 5 and
    // the test below turns that into null. The pointer returned is good until the vector is
    // replaced.
    const auto found = std::lower_bound(entities.begin(), entities.end(), position,
                                        [](const Entity& entity, int p) { return entity.position < p; });
    return found != entities.end() && found->position == position ? &*found : nullptr;
}

// The distinct elements a change list names in a list that still has `length` elements; false when the list must
// be read whole (its length changed, or a change is not inside one of its elements).
bool changedElements(const Object& list, int length, const PublicationChanges& changes, std::vector<int>& positions)
{
    // The length is compared with the count taken at the last whole read. After a node that was
    // not a list that count is -1, so the next list is read whole.
    if (changes.whole || !isList(list) || ogf_list_length(list->node()) != length)
        return false;
    for (const auto& steps : changes.below) {
        // An empty path means the list itself changed, and a first step that is not an index in
        // range cannot be tied to an element. Either case asks for a whole read; the caller must
        // then ignore what positions already holds.
        if (steps.empty() || steps[0].kind != OGF_STEP_INDEX || steps[0].value >= std::uint32_t(length))
            return false;
        positions.push_back(int(steps[0].value));
    }
    // Several changes may fall inside one element. Changes at 4, 1 and 4 leave positions 1 and 4,
    // so each element is rebuilt once.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

Object elementAt(const Object& list, int position)
{
    return Object(new OgfObject(ogf_list_get(list->node(), position), false));
}

} // namespace

PersistanceMonitoringClient::PersistanceMonitoringClient()
    : _pData(new OgfRoot(this)), _cueOutputs(kCueOutputs)
{
    // A position of -1 marks a cue output that is not assigned yet; the sync methods skip it until
    // onPubMonitoringRemote gives it one.
    for (auto& cue : _cueOutputs)
        cue.position = -1;
    // The channel keys take their symbols before any unit's data can fill the table.
    Network::channelSymbol(0);
}

PersistanceMonitoringClient::~PersistanceMonitoringClient() = default;

// ---------------------------------------------------------------------------------------------------------------
// Registration and dispatch

void PersistanceMonitoringClient::addSubscription(const std::string& path, Handler handler, bool subscribe,
                                                  bool monitoring, ElementsHandler elements)
{
    // A path that gets a negative id is left out of the table, so its handler is never called.
    // Registering an id again replaces its entry.
    const int id = _pData->registerPublication(path);
    if (id < 0)
        return;
    _subscriptions[id] = PersistanceSubscription{path, handler, subscribe, monitoring, elements};
}

template <class N>
void PersistanceMonitoringClient::onPubFlag(const Object& node)
{
    // Posts on every call without comparing with the last value, so listeners may hear the same
    // state twice.
    post<N>(readBool(node, false), this);
}

template <class N>
void PersistanceMonitoringClient::onPubNumber(const Object& node)
{
    post<N>(float(readNumber(node, 0.0)), this);
}

template <class N>
void PersistanceMonitoringClient::onPubDbLevel(const Object& node)
{
    const double level = readNumber(node, 0.0);
    // The text is made from the double, before the value is narrowed to float for the
    // notification.
    const std::string text = dbText(level);
    post<N>(float(level), text, this);
}

void PersistanceMonitoringClient::registerSubscriptions()
{
    // The identity flags decide which paths are added, so setIdentification has to run first.
    // Entries are added or replaced here, never removed.
    std::lock_guard lock(_mutex);
    using C = PersistanceMonitoringClient;
    addSubscription("/io/audio_status", &C::onPubAudioStatus, true, false);
    if (_homeCinema) {
        // The entries with subscribe set to false lie below a path that has it set to true. The
        // parent brings the whole branch in, and the children only attach their own handlers to
        // parts of it, which is why a parent may have nothing to do itself.
        addSubscription("/io/decoders", &C::onPubNothing, true, false);
        addSubscription("/io/decoders/codec_longlabel", &C::onPubCodecLabel, false, false);
        addSubscription("/io/decoders/upmixer_label", &C::onPubUpmixerLabel, false, false);
        addSubscription("/io/decoders/listening_format", &C::onPubListeningFormat, false, false);
        addSubscription("/io/decoders/dts/imax_engaged", &C::onPubImaxEngaged, false, false);
    }
    addSubscription("/vantorix/volume", &C::onPubNothing, true, false);
    addSubscription("/vantorix/volume/volume", &C::onPubVolume, false, false);
    addSubscription("/vantorix/volume/mute", &C::onPubFlag<MonitoringMuteChangeNotification>, false, false);
    addSubscription("/vantorix/volume/dim", &C::onPubDim, false, false);
    addSubscription("/vantorix/volume/bypass", &C::onPubFlag<MonitoringBypassChangeNotification>, false, false);
    addSubscription("/vantorix/volume/volume_offset_mode", &C::onPubVolumeOffset, false, false);
    addSubscription("/vantorix/volume/volume_offset_has_dBC_ref", &C::onPubVolumeOffset, false, false);
    addSubscription("/vantorix/volume/volume_max_display",
                    &C::onPubNumber<MonitoringVolumeDisplayMaxChangeNotification>, false, false);
    addSubscription("/vantorix/volume/dim_level", &C::onPubDbLevel<MonitoringDimLevelChangeNotification>, false, true);
    addSubscription("/vantorix/preset/available", &C::onPubPresets, true, false);
    addSubscription("/vantorix/preset/current", &C::onPubCurrentPreset, true, false);
    addSubscription("/vantorix/volume/volume_recall_reference",
                    &C::onPubNumber<MonitoringVolumeRecallReferenceChangeNotification>, false, false);
    if (_monitoringBased) {
        addSubscription("/monitoring/remote", &C::onPubMonitoringRemote, true, true);
        addSubscription("/monitoring/control", &C::onPubNothing, true, true);
        // Sources and destinations are the two lists with a second handler, which takes changes
        // inside single elements without rebuilding the list.
        addSubscription("/monitoring/entities/source", &C::onPubSources, true, true, &C::onSourceElements);
        addSubscription("/monitoring/entities/destination", &C::onPubDestinations, true, true,
                        &C::onDestinationElements);
        addSubscription("/monitoring/entities/routes", &C::updateEntitiesRouting, true, true);
        addSubscription("/monitoring/speaker_functions", &C::onPubMonitoringSpeakerFunctions, true, true);
        addSubscription("/monitoring/control/b_talkback_active", &C::onPubFlag<MonitoringTalkbackChangeNotification>,
                        false, true);
        addSubscription("/monitoring/control/b_talkback2_active", &C::onPubFlag<MonitoringTalkback2ChangeNotification>,
                        false, true);
        addSubscription("/monitoring/control/talkback_input_level",
                        &C::onPubDbLevel<MonitoringTalkbackLevelChangeNotification>, false, true);
        addSubscription("/monitoring/control/talkback2_input_level",
                        &C::onPubDbLevel<MonitoringTalkback2LevelChangeNotification>, false, true);
        addSubscription("/monitoring/control/b_enable_listenback", &C::onPubListenbackEnable, false, true);
        addSubscription("/monitoring/control/listenback_input_level", &C::onPubListenbackLevel, false, true);
        addSubscription("/monitoring/control/b_enable_listenback2", &C::onPubListenback2Enable, false, true);
        addSubscription("/monitoring/control/listenback2_input_level", &C::onPubListenback2Level, false, true);
        addSubscription("/monitoring/control/main_destination", &C::onPubMainDestination, false, true);
        addSubscription("/monitoring/control/source_select_mode", &C::onPubSourceSelectMode, false, true);
        addSubscription("/monitoring/control/main_source", &C::onPubMainSource, false, true);
        // Both source paths share a handler because the selection is worked out afresh, whichever
        // of the two changed.
        addSubscription("/monitoring/control/main_sum_source", &C::onPubMainSource, false, true);
        addSubscription("/monitoring/control/phone_level", &C::onPubDbLevel<MonitoringPhoneVolumeChangeNotification>,
                        false, true);
        addSubscription("/monitoring/control/phone_source", &C::onPubPhoneSource, false, true);
        addSubscription("/monitoring/control/phone_mute", &C::onPubFlag<MonitoringPhoneMuteChangeNotification>, false,
                        true);
        addSubscription("/monitoring/control/b_alt_input_active", &C::onPubFlag<MonitoringAESInsertChangeNotification>,
                        false, true);
        addSubscription("/monitoring/control/b_afl_input_active", &C::onPubFlag<MonitoringAFLInputChangeNotification>,
                        false, true);
        addSubscription("/monitoring/control/b_enable_bass_management",
                        &C::onPubFlag<MonitoringBassManagementChangeNotification>, false, true);
        addSubscription("/io/midi_remote/avid_select_main_monitor", &C::onPubSpeakerSetAvid, false, true);
        addSubscription("/monitoring/drc", &C::onPubDrc, true, true);
        addSubscription("/monitoring/downmix", &C::onPubDownmix, true, true);
        addSubscription("/monitoring/downmix/current", &C::onPubDownmixCurrent, false, true);
        addSubscription("/monitoring/preset/available", &C::onPubSnapshots, true, true);
        addSubscription("/monitoring/preset/current", &C::onPubCurrentSnapshot, true, true);
        addSubscription("/io/midi_remote", &C::onPubMidiRemote, true, true);
    } else {
        addSubscription("/metapresets/available", &C::onPubProfiles, true, false);
        addSubscription("/metapresets/current", &C::onPubCurrentProfile, true, false);
    }
}

std::map<int, PersistanceMonitoringClient::PersistanceSubscription> PersistanceMonitoringClient::subscriptionTable() const
{
    // Returns a copy, so the caller can walk the table after the lock is gone.
    std::lock_guard lock(_mutex);
    return _subscriptions;
}

void PersistanceMonitoringClient::onPublication(int id, Poco::AutoPtr<OgfObject> object)
{
    std::lock_guard lock(_mutex);
    // An id that is not in the table is ignored without a log line.
    const auto entry = _subscriptions.find(id);
    if (entry != _subscriptions.end())
        dispatch(entry->second, object, nullptr);
}

void PersistanceMonitoringClient::onPublicationChanges(int id, Poco::AutoPtr<OgfObject> object,
                                                       const PublicationChanges& changes)
{
    std::lock_guard lock(_mutex);
    const auto entry = _subscriptions.find(id);
    if (entry != _subscriptions.end())
        dispatch(entry->second, object, &changes);
}

void PersistanceMonitoringClient::dispatch(const PersistanceSubscription& subscription, const Object& node,
                                           const PublicationChanges* changes)
{
    if (!subscription.handler)
        return;
    // A handler must never take the merge down with it: the mirror would be left half reported.
    try {
        // An element handler that returns false asks for the whole-node handler to run instead. It
        // must therefore leave the caches untouched before it returns false, or the second handler
        // would compare against a half-updated list.
        if (changes && subscription.elements && (this->*(subscription.elements))(node, *changes))
            return;
        (this->*(subscription.handler))(node);
    } catch (const std::exception& error) {
        logLine(LogError, "[network/persistance] %s", error.what());
    } catch (...) {
        logLine(LogError, "[network/persistance] Fatal Unknown Exception !");
    }
}

bool PersistanceMonitoringClient::write(const std::string&, const Object&)
{
    // Nothing is sent from here: the arguments are ignored and failure is reported, and setValue
    // hands back whatever write returns.
    return false;
}

bool PersistanceMonitoringClient::setValue(const std::string& path, const Poco::Any& value)
{
    Object object(new OgfObject(value));
    return write(path, object);
}

bool PersistanceMonitoringClient::mergePublication(const Object& value, const std::string& path)
{
    // Held for the whole merge, so the handlers it triggers run under this lock and see the mirror
    // and the caches together.
    std::lock_guard lock(_mutex);
    // A null value returns false before it is dereferenced, and nothing is merged.
    return value && _pData->mergePublication(*value, path);
}

void PersistanceMonitoringClient::clearMirror()
{
    // Acts on the mirror alone. This method does not touch the cached lists itself, and the
    // current ids have their own reset in resetCurrentSelections.
    std::lock_guard lock(_mutex);
    _pData->clear();
}

PersistanceMonitoringClient::Object PersistanceMonitoringClient::mirror(const std::string& path) const
{
    // The second argument makes the temporary pointer take a reference of its own. Without it, its
    // destructor would release the root that _pData still holds. No lock is taken here, so the
    // caller must hold it.
    return at(Object(const_cast<OgfRoot*>(_pData.get()), true), path);
}

bool PersistanceMonitoringClient::mirrorHolds(const std::string& path, const OgfObject& value) const
{
    std::lock_guard lock(_mutex);
    const Object node = mirror(path);
    // Both sides need a node before they are compared, so a path missing from the mirror never
    // counts as holding a value.
    return node && node->node() && value.node() && node->equals(value);
}

void PersistanceMonitoringClient::setIdentification(bool monitoringBased, bool homeCinema, int srpid,
                                                    const std::string& release,
                                                    const std::vector<std::string>& idents,
                                                    const std::string& systemRelease, const std::string& systemType)
{
    std::lock_guard lock(_mutex);
    _monitoringBased = monitoringBased;
    _homeCinema = homeCinema;
    _srpid = srpid;
    // Cleared before parsing, so that nothing of an earlier release remains if the new text fills
    // in just some of the fields.
    _version = {};
    _version.parse(release);
    _idents.insert(_idents.end(), idents.begin(), idents.end());
    _systemRelease = systemRelease;
    _systemType = systemType;
}

void PersistanceMonitoringClient::resetCurrentSelections()
{
    std::lock_guard lock(_mutex);
    // The value -1 stands for no selection, the same value the handlers store when a publication
    // has no id. The names are left as they were.
    _currentPresetId = -1;
    _currentProfileId = -1;
    _currentSnapshotId = -1;
}

bool PersistanceMonitoringClient::monitoringBased() const
{
    std::lock_guard lock(_mutex);
    return _monitoringBased;
}

// ---------------------------------------------------------------------------------------------------------------
// Mirror reads

bool PersistanceMonitoringClient::boolAt(const std::string& path, bool fallback) const
{
    // The lock matters for callers outside a handler: a merge on the reactor thread could
    // otherwise change the tree during the read. The readers below follow the same pattern.
    std::lock_guard lock(_mutex);
    return readBool(mirror(path), fallback);
}

int PersistanceMonitoringClient::intAt(const std::string& path, int fallback) const
{
    std::lock_guard lock(_mutex);
    return readInt(mirror(path), fallback);
}

double PersistanceMonitoringClient::doubleAt(const std::string& path, double fallback) const
{
    std::lock_guard lock(_mutex);
    return readNumber(mirror(path), fallback);
}

std::string PersistanceMonitoringClient::stringAt(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    return readString(mirror(path));
}

unsigned PersistanceMonitoringClient::symbolAt(const std::string& path, const char* fallback) const
{
    std::lock_guard lock(_mutex);
    // The fallback is given by name and turned into a symbol, so the result can be compared
    // directly with other symbols.
    return readSymbol(mirror(path), symbol(fallback));
}

float PersistanceMonitoringClient::levelText(const std::string& path, double fallback, std::string& text) const
{
    // The level passes through as a double, and the text is made before narrowing to float. When
    // the fallback is used, the text describes the fallback.
    const double level = doubleAt(path, fallback);
    text = dbText(level);
    return float(level);
}

// ---------------------------------------------------------------------------------------------------------------
// Publication handlers (reactor thread, lock held by the merge)

void PersistanceMonitoringClient::onPubAudioStatus(const Object& node)
{
    Monitoring::MonitoringAudioStatus status;
    // A unit that does not publish this member counts as master; the sync error, by contrast,
    // defaults to false.
    status.master = readBool(member(node, key<"master">()), true);
    status.samplingRate = readInt(member(node, key<"current_srate">()), 0);
    status.latency = float(readNumber(member(node, key<"latency">()), 0.0));
    status.syncSourceStatus = readString(member(node, key<"sync_source_status">()));
    status.syncError = readBool(member(node, key<"sync_error">()), false);
    // A repeated status is dropped here, unlike in the plain flag and number handlers, which post
    // each time.
    if (status == _audioStatus)
        return;
    _audioStatus = status;
    post<MonitoringAudioStatusChangeNotification>(_audioStatus, this);
}

void PersistanceMonitoringClient::onPubCodecLabel(const Object&)
{
    std::string label;
    // The label comes from the client's own accessor, not from the published node, so listeners
    // get the same text as a direct caller.
    codecLabel(label);
    post<MonitoringCodecLabelChangeNotification>(label, this);
}

void PersistanceMonitoringClient::onPubUpmixerLabel(const Object&)
{
    std::string label;
    upmixerLabel(label);
    post<MonitoringUpmixerLabelChangeNotification>(label, this);
}

void PersistanceMonitoringClient::onPubListeningFormat(const Object&)
{
    post<MonitoringListeningFormatChangeNotification>(listeningFormat(), this);
}

void PersistanceMonitoringClient::onPubImaxEngaged(const Object& node)
{
    post<MonitoringIMAXEngagedChangeNotification>(readBool(node, false), this);
}

std::string PersistanceMonitoringClient::formatVolumeText() const
{
    std::lock_guard lock(_mutex);
    // The text is built from display_volume, while onPubVolume posts the number from the volume
    // node it is given, so the two need not agree.
    return volumeTextOf(readNumber(mirror("/vantorix/volume/display_volume"), 0.0), false);
}

std::string PersistanceMonitoringClient::volumeTextOf(double shown, bool wholeDecibels) const
{
    // Taken again although volume handlers already hold it, because the text can also be asked for
    // from outside.
    std::lock_guard lock(_mutex);
    const unsigned mode = readSymbol(mirror("/vantorix/volume/volume_offset_mode"), key<"manual">());
    const bool legacy = mode == key<"legacy">();
    // Whole decibels are rounded up, except in legacy mode, which rounds as the one-decimal text does.
    const std::string number =
        wholeDecibels && !legacy ? fixed(std::ceil(shown), 0) : fixed(roundHundredths(shown), wholeDecibels ? 0 : 1);
    // The mode also picks the unit: "dB C" for dBC, none for legacy and "dB" for the rest, which
    // includes a missing mode, since that is read as manual.
    if (mode == key<"dBC">())
        return number + " dB C";
    if (legacy)
        return number;
    return number + " dB";
}

void PersistanceMonitoringClient::onPubVolume(const Object& node)
{
    // The text is read from the mirror at the time of the call, so a change of mode or dim can
    // reuse this handler to refresh it.
    const std::string text = formatVolumeText();
    post<MonitoringVolumeChangeNotification>(float(readNumber(node, 0.0)), text, this);
}

void PersistanceMonitoringClient::onPubDim(const Object& node)
{
    post<MonitoringDimChangeNotification>(readBool(node, false), this);
    // A dim change also sends the volume again with a newly built text. The volume node must come
    // from the mirror, as the node given here holds the dim flag.
    onPubVolume(mirror("/vantorix/volume/volume"));
}

void PersistanceMonitoringClient::onPubVolumeOffset(const Object&)
{
    // The offset mode changes the unit and the rounding of the text but not the volume itself, so
    // without this call listeners would keep showing the old unit.
    onPubVolume(mirror("/vantorix/volume/volume"));
}

void PersistanceMonitoringClient::onPubPhoneSource(const Object& node)
{
    post<MonitoringSelectedPhoneSourceChangeNotification>(readInt(node, 0), this);
}

void PersistanceMonitoringClient::onPubSpeakerSetAvid(const Object& node)
{
    // Posted without the client pointer that the neighbouring handlers pass along.
    post<MonitoringSpeakerSetAvidChangeNotification>(readInt(node, 0));
}

void PersistanceMonitoringClient::onPubSourceSelectMode(const Object& node)
{
    // Listeners get true for any mode other than toggle. A missing mode is read as toggle and so
    // gives false.
    post<MonitoringMainSourceSelectModeChangeNotification>(readSymbol(node, key<"toggle">()) != key<"toggle">(),
                                                           this);
}

void PersistanceMonitoringClient::onPubListenbackEnable(const Object& node)
{
    post<MonitoringListenbackEnableChangeNotification>(readBool(node, false), this);
    // The level goes out again after the flag. Its handler ignores the node and reads the level
    // itself, so the flag's node can be passed on.
    onPubListenbackLevel(node);
}

void PersistanceMonitoringClient::onPubListenbackLevel(const Object&)
{
    std::string text;
    const float level = listenbackInputLevelText(text);
    post<MonitoringListenbackLevelChangeNotification>(level, text, this);
}

void PersistanceMonitoringClient::onPubListenback2Enable(const Object& node)
{
    post<MonitoringListenback2EnableChangeNotification>(readBool(node, false), this);
    // Same order as for the first listenback: the flag, then the level with its text.
    onPubListenback2Level(node);
}

void PersistanceMonitoringClient::onPubListenback2Level(const Object&)
{
    std::string text;
    const float level = listenback2InputLevelText(text);
    post<MonitoringListenback2LevelChangeNotification>(level, text, this);
}

void PersistanceMonitoringClient::onPubMainSource(const Object&)
{
    // The node is not used: it may be either of two source paths, or come from onPubSources after
    // the list changed.
    const auto selected = selectedMainSources();
    post<MonitoringSelectedMainSourceChangeNotification>(selected, this);
}

void PersistanceMonitoringClient::onPubPresets(const Object& node)
{
    // Emptied before the node is tested, so a node that is not a list leaves no presets and posts
    // nothing.
    _presets.clear();
    if (!isList(node))
        return;
    forEachElement(node, [this](int, const Object& element) {
        if (!isHash(element) || entityFlag(element, key<"empty">()))
            return;
        bool named = false;
        const std::string name = readString(member(element, key<"fullname">()), &named);
        const int id = readInt(member(element, key<"id">()), -1);
        if (!named || id < 0)
            return;
        // Keyed by the published id, not by the place in the list. If two elements carry the same
        // id, the later name replaces the earlier one.
        _presets[id] = name;
    });
    post<MonitoringPresetsChangeNotification>(_presets, this);
}

void PersistanceMonitoringClient::onPubCurrentPreset(const Object& node)
{
    _currentPresetId = readInt(member(node, key<"id">()), -1);
    _currentPresetName = readString(member(node, key<"fullname">()));
    // Passed to listeners but not stored, so the loading state is known only at the time of the
    // publication.
    const bool loading = readBool(member(node, key<"loading">()), false);
    post<MonitoringCurrentPresetChangeNotification>(_currentPresetId, _currentPresetName, loading, this);
}

void PersistanceMonitoringClient::onPubProfiles(const Object& node)
{
    _profiles.clear();
    // Profiles belong to units that are not monitoring based; for the others the map is emptied
    // and nothing is posted.
    if (_monitoringBased || !isList(node))
        return;
    forEachElement(node, [this](int position, const Object& element) {
        bool named = false;
        const std::string name = readString(member(element, key<"name">()), &named);
        // Profiles are keyed by their place in the list, unlike presets and snapshots, which use
        // an id. If the second of three elements has no name, the keys are 0 and 2.
        if (isHash(element) && named)
            _profiles[position] = name;
    });
    post<MonitoringProfilesChangeNotification>(_profiles, this);
}

void PersistanceMonitoringClient::onPubCurrentProfile(const Object& node)
{
    if (_monitoringBased)
        return;
    _currentProfileId = readInt(member(node, key<"id">()), -1);
    _currentProfileName = readString(member(node, key<"name">()));
    post<MonitoringCurrentProfileChangeNotification>(_currentProfileId, _currentProfileName, this);
}

void PersistanceMonitoringClient::onPubSnapshots(const Object& node)
{
    _snapshots.clear();
    if (!isList(node))
        return;
    forEachElement(node, [this](int, const Object& element) {
        if (!isHash(element))
            return;
        bool named = false;
        const std::string name = readString(member(element, key<"name">()), &named);
        const int id = readInt(member(element, key<"id">()), -1);
        // As with presets, an element needs a name and an id of zero or more; a missing id reads
        // as -1 and drops it.
        if (named && id >= 0)
            _snapshots[id] = name;
    });
    post<MonitoringSnaphotChangeNotification>(_snapshots, this);
}

void PersistanceMonitoringClient::onPubCurrentSnapshot(const Object& node)
{
    _currentSnapshotId = readInt(member(node, key<"id">()), -1);
    _currentSnapshotName = readString(member(node, key<"name">()));
    post<MonitoringCurrentSnapshotChangeNotification>(_currentSnapshotId, _currentSnapshotName, this);
}

void PersistanceMonitoringClient::onPubSources(const Object& node)
{
    if (!isList(node)) {
        // The sources kept so far stay in place. The -1 makes onSourceElements refuse the next
        // changes, so the list is then read whole.
        _sourceElements = -1;
        return;
    }
    std::vector<MonitoringEntity> fresh;
    forEachElement(node, [&fresh](int position, const Object& element) {
        if (auto entity = sourceEntity(position, element))
            fresh.push_back(std::move(*entity));
    });
    // Counts the published elements, including those that were skipped. With 8 elements of which 2
    // are hidden, this is 8 while _sources holds 6; changedElements needs the 8.
    _sourceElements = ogf_list_length(node->node());
    // Compared before the move below, which leaves fresh without its contents.
    const bool changed = !sameEntities(fresh, _sources);
    // Stored even when the lists compare equal, so that the levels syncCueGains reads next are the
    // new ones.
    _sources = std::move(fresh);
    syncCueGains(false);
    if (changed) {
        // Routes name sources by position, so a changed source list can change what each output is
        // fed by. The node is ignored there; the lists are read from the mirror.
        updateEntitiesRouting(node);
        post<MonitoringSetupSourcesChangeNotification>(_sources, this);
        // The selection may have been published before the list it points into.
        onPubMainSource(mirror("/monitoring/control/main_source"));
    }
}

bool PersistanceMonitoringClient::onSourceElements(const Object& list, const PublicationChanges& changes)
{
    std::vector<int> positions;
    if (!changedElements(list, _sourceElements, changes, positions))
        return false;
    // Updates are gathered first and applied after the last test. Returning false halfway then
    // leaves _sources as it was for the whole read that follows.
    std::vector<std::pair<MonitoringEntity*, MonitoringEntity>> updates;
    for (const int position : positions) {
        std::optional<MonitoringEntity> fresh = sourceEntity(position, elementAt(list, position));
        MonitoringEntity* kept = atPosition(_sources, position);
        // Gives up when a source appears, disappears or compares different, because listeners must
        // then be told about the new list. An element hidden both before and after needs no update
        // and is passed over.
        if (fresh.has_value() != (kept != nullptr) || (kept && !(*kept == *fresh)))
            return false;
        if (kept)
            updates.emplace_back(kept, std::move(*fresh));
    }
    // The cue gains follow the first source returning to each cue output: only such a source can move them.
    bool cues = false;
    for (auto& [kept, fresh] : updates) {
        // Asks about the old peer as well as the new one, and does so before the entry is
        // overwritten, since a source can leave a cue output as well as join it.
        cues = cues || cueFollowsPeer(kept->mixbusPeer) || cueFollowsPeer(fresh.mixbusPeer);
        *kept = std::move(fresh);
    }
    if (cues)
        syncCueGains(false);
    return true;
}

void PersistanceMonitoringClient::onPubDestinations(const Object& node)
{
    if (!isList(node)) {
        _destinationElements = -1;
        return;
    }
    std::vector<MonitoringEntity> speakerSets;
    std::vector<MonitoringOutput> outputs;
    forEachElement(node, [&](int position, const Object& element) {
        Destination destination = destinationOf(position, element);
        if (destination.kind == Destination::SpeakerSet)
            speakerSets.push_back(static_cast<const MonitoringEntity&>(destination.entity));
        else if (destination.kind == Destination::Output)
            outputs.push_back(std::move(destination.entity));
    });
    _destinationElements = ogf_list_length(node->node());
    // Speaker sets and outputs come from one list but are compared apart, so a change in one does
    // not announce the other.
    if (!sameEntities(speakerSets, _speakerSets)) {
        _speakerSets = std::move(speakerSets);
        post<MonitoringSetupSpeakerSetChangeNotification>(_speakerSets, this);
    }
    if (sameOutputs(outputs, _outputs)) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            // Only the flags are copied. Replacing the entries would wipe their routed sources,
            // since the fresh ones are built without any.
            _outputs[i].isTalkbackTarget = outputs[i].isTalkbackTarget;
            _outputs[i].isTalkback2Target = outputs[i].isTalkback2Target;
        }
        syncCueOutputs(false);
        return;
    }
    _outputs = std::move(outputs);
    // At this point the new outputs have no routed sources yet. The routing step below fills them
    // in and posts its own notification if any output gained a source.
    post<MonitoringSetupOutputsChangeNotification>(_outputs, this);
    updateEntitiesRouting(node);
    // Runs last, as it copies from the outputs just stored. Names or flags that differ on a cue
    // output are posted from there.
    syncCueOutputs(false);
}

bool PersistanceMonitoringClient::onDestinationElements(const Object& list, const PublicationChanges& changes)
{
    std::vector<int> positions;
    if (!changedElements(list, _destinationElements, changes, positions))
        return false;
    std::vector<std::pair<MonitoringOutput*, MonitoringOutput>> updates;
    for (const int position : positions) {
        Destination fresh = destinationOf(position, elementAt(list, position));
        const MonitoringEntity* speakerSet = atPosition(_speakerSets, position);
        MonitoringOutput* output = atPosition(_outputs, position);
        // Both kept lists are filled from the same published list, so a position is found in at
        // most one of them; found in neither, the element was skipped before.
        const Destination::Kind kept = speakerSet ? Destination::SpeakerSet
                                       : output   ? Destination::Output
                                                  : Destination::None;
        // An element that changed sides, appeared or vanished alters the lists themselves, which
        // only the whole read announces.
        if (fresh.kind != kept)
            return false;
        if (speakerSet && !(*speakerSet == static_cast<const MonitoringEntity&>(fresh.entity)))
            return false;
        if (output && !(*output == fresh.entity))
            return false;
        // Speaker sets that pass the tests have nothing to update; outputs may still have new
        // talkback flags.
        if (output)
            updates.emplace_back(output, std::move(fresh.entity));
    }
    // As for a whole list that stays the same: the outputs take their talkback flags, the cue outputs follow.
    bool cues = false;
    for (auto& [output, fresh] : updates) {
        output->isTalkbackTarget = fresh.isTalkbackTarget;
        output->isTalkback2Target = fresh.isTalkback2Target;
        cues = cues || cueAt(output->position);
    }
    if (cues)
        syncCueOutputs(false);
    return true;
}

bool PersistanceMonitoringClient::cueFollowsPeer(int mixbusPeer) const
{
    // The test for a negative peer is needed because ordinary sources have peer -1 and unassigned
    // cue outputs have position -1: without it the two would match.
    return mixbusPeer >= 0 && cueAt(mixbusPeer);
}

bool PersistanceMonitoringClient::cueAt(int position) const
{
    return std::any_of(_cueOutputs.begin(), _cueOutputs.end(),
                       [position](const MonitoringOutput& cue) { return cue.position == position; });
}

void PersistanceMonitoringClient::updateEntitiesRouting(const Object&)
{
    // Works on a copy with emptied routes, so the result can be compared with the stored routes
    // before anything is posted.
    std::vector<MonitoringOutput> routed = _outputs;
    for (auto& output : routed)
        output.routedSources.clear();
    const Object sourceList = mirror("/monitoring/entities/source");
    const Object destinations = mirror("/monitoring/entities/destination");
    const Object routes = mirror("/monitoring/entities/routes");
    // If one of the three lists has not arrived, the stored routes stay as they are. The handlers
    // of all three paths call this method, so the routes are worked out once the last one is
    // there.
    if (!isList(sourceList) || !isList(destinations) || !isList(routes))
        return;
    std::vector<Object> routeRows;
    // Row j of the routes belongs to source j, and cell i in that row to destination i. The rows
    // are collected first so they can be picked by index.
    forEachElement(routes, [&routeRows](int, const Object& row) { routeRows.push_back(row); });
    bool anySource = false;
    forEachElement(sourceList, [&](int j, const Object& source) {
        anySource = true;
        // A source beyond the last row has no routes. Hidden sources are not filtered here, so a
        // routed position need not be found in _sources.
        if (!isHash(source) || entityFlag(source, key<"is_locked">()) || std::size_t(j) >= routeRows.size())
            return;
        const Object& row = routeRows[std::size_t(j)];
        if (!isList(row))
            return;
        forEachElement(row, [&](int i, const Object& route) {
            if (!isHash(route) || !entityFlag(route, key<"active">()))
                return;
            for (auto& output : routed) {
                // The route must be active and have a positive cell in its data. For example, if
                // cell 5 of row 2 passes both tests, the output at position 5 gets source 2. Cells
                // for destinations that are not outputs match nothing.
                if (output.position == i && hasPositiveCell(member(route, key<"data">()))) {
                    output.routedSources.push_back(j);
                    break;
                }
            }
        });
    });
    // An empty source list keeps the old routes instead of clearing them.
    if (!anySource)
        return;
    bool changed = false;
    for (std::size_t i = 0; i < _outputs.size() && i < routed.size(); ++i) {
        // Looks for the first output whose routes differ. If outputs 1 and 3 of four differ, the
        // inner loop stores 2 and 3 as soon as 1 is found, and one notification covers both.
        const bool differs = _outputs[i].routedSources != routed[i].routedSources;
        _outputs[i].routedSources = routed[i].routedSources;
        if (differs && !changed) {
            changed = true;
            // Stored before the cue outputs copy them; the later outputs are stored first as well.
            for (std::size_t k = i + 1; k < _outputs.size() && k < routed.size(); ++k)
                _outputs[k].routedSources = routed[k].routedSources;
            syncCueRouting(false);
            post<MonitoringOutputChangeNotification>(_outputs, this);
            break;
        }
    }
}

void PersistanceMonitoringClient::onPubMonitoringSpeakerFunctions(const Object& node)
{
    // Sent ahead of the speaker function itself, so listeners already know the selected set when
    // the channel state arrives.
    if (const MonitoringEntity* selected = mainDestinationEntry())
        post<MonitoringSelectedMainDestinationChangeNotification>(*selected, this);
    const unsigned mode = readSymbol(member(node, key<"mode">()), key<"solo">());
    // Mute gives 1 and noise gives 2; solo, a missing mode and any unknown one give 0.
    _speakerFunction.mode = mode == key<"mute">() ? 1 : mode == key<"noise">() ? 2 : 0;
    // onPubMainDestination writes this field too, from the mask of the selected set, so the value
    // held is that of whichever publication came last.
    _speakerFunction.available = readMask(member(node, key<"format">()));
    std::uint64_t channels = 0;
    const Object table = member(node, key<"channels">());
    for (int index = 0; index < int(Network::kChannelCount); ++index) {
        // The channels are a hash keyed by channel symbol, so each known channel is looked up by
        // name. Without a hash every lookup is empty and the mask ends as 0.
        const Object channel = isHash(table) ? table->child(Network::channelSymbol(index)) : Object();
        if (!isHash(channel))
            continue;
        // A channel counts when it is both enabled and switched on; a missing flag is read as
        // false.
        if (!readBool(member(channel, key<"enabled">()), false) || !readBool(member(channel, key<"state">()), false))
            continue;
        const int id = readInt(member(channel, key<"id">()), 0);
        // The id becomes a bit number in a 64-bit mask, and a shift outside 0 to 63 is undefined
        // in C++. A missing id is read as 0 and sets the lowest bit.
        if (id < 0 || id > 63) {
            logLine(LogWarning, "[network/persistance] Speaker function channel id %d out of range", id);
            continue;
        }
        // Ids 0, 2 and 5 give 1 + 4 + 32 = 37.
        channels |= std::uint64_t(1) << id;
    }
    _speakerFunction.channels = channels;
    post<MonitoringSpeakerFunctionChangeNotification>(_speakerFunction, this);
}

void PersistanceMonitoringClient::onPubMainDestination(const Object&)
{
    if (const MonitoringEntity* selected = mainDestinationEntry()) {
        _speakerFunction.available = selected->channelMask;
        post<MonitoringSelectedMainDestinationChangeNotification>(*selected, this);
    } else {
        // With no selected destination no channel is available. The speaker function is posted in
        // either case, because its available mask may have changed.
        _speakerFunction.available = 0;
    }
    post<MonitoringSpeakerFunctionChangeNotification>(_speakerFunction, this);
}

void PersistanceMonitoringClient::onPubDrc(const Object& node)
{
    post<MonitoringDRCEnableChangeNotification>(readBool(member(node, key<"enable">()), false), this);
}

void PersistanceMonitoringClient::onPubDownmix(const Object& node)
{
    // The current entry is known by symbol here and by index under /current/id. The symbol serves
    // when the list is unchanged, the index when it is new.
    const unsigned current = readSymbol(at(node, "/current/sym"), key<"none">());
    std::vector<DownmixEntry> entries;
    int candidate = -1;
    forEachElement(member(node, key<"available">()), [&](int, const Object& element) {
        if (!isHash(element))
            return;
        DownmixEntry entry;
        entry.id = int(readSymbol(member(element, key<"sym">()), key<"none">()));
        entry.name = readString(member(element, key<"name">()));
        entry.key = readString(member(element, key<"uid">()));
        entry.available = entityFlag(element, key<"selectable">());
        // Taken before the entry is added, so the present size is the index it will get. If
        // several entries share the symbol, the last one is chosen.
        if (unsigned(entry.id) == current)
            candidate = int(entries.size());
        entries.push_back(std::move(entry));
    });
    if (entries != _downmixes.entries) {
        _downmixes.entries = std::move(entries);
        // The current handler ran first, against the old list: take the current id again for the new one.
        int id = readInt(at(node, "/current/id"), -1);
        // An index outside the new list becomes -1, meaning no current entry. With 3 entries, 0 to
        // 2 are kept and 3 is not.
        if (id < 0 || id >= int(_downmixes.entries.size()))
            id = -1;
        const bool currentChanged = id != _downmixes.current;
        // List and index are both stored before the first post, so listeners never get a new list
        // with an index that belongs to the old one.
        _downmixes.current = id;
        post<MonitoringDownmixAvailableChangeNotification>(_downmixes, this);
        if (currentChanged)
            post<MonitoringDownmixCurrentChangeNotification>(_downmixes, this);
        return;
    }
    // The entries equal the stored list at this point, so an index found in one also fits the
    // other.
    const int index = candidate >= 0 && candidate < int(_downmixes.entries.size()) ? candidate : -1;
    if (index == _downmixes.current)
        return;
    _downmixes.current = index;
    post<MonitoringDownmixCurrentChangeNotification>(_downmixes, this);
}

void PersistanceMonitoringClient::onPubDownmixCurrent(const Object& node)
{
    int index = readInt(member(node, key<"id">()), -1);
    // While the list has not arrived it has no entries and any index turns into -1. onPubDownmix
    // reads the index again when it stores a new list.
    if (index < 0 || index >= int(_downmixes.entries.size()))
        index = -1;
    // onPubDownmix may already have stored and posted this index, so an equal one is not posted
    // twice.
    if (index == _downmixes.current)
        return;
    _downmixes.current = index;
    post<MonitoringDownmixCurrentChangeNotification>(_downmixes, this);
}

void PersistanceMonitoringClient::onPubMonitoringRemote(const Object& node)
{
    static const char* const keys[kCueOutputs] = {"avid_cue_out_1", "avid_cue_out_2", "avid_cue_out_3",
                                                  "avid_cue_out_4"};
    bool changed = false;
    for (int i = 0; i < kCueOutputs; ++i) {
        // A member that is missing keeps the position held now, so a partial node does not
        // unassign a cue output.
        const int position = readInt(member(node, keys[i]), _cueOutputs[std::size_t(i)].position);
        if (position != _cueOutputs[std::size_t(i)].position) {
            _cueOutputs[std::size_t(i)].position = position;
            changed = true;
        }
    }
    if (changed) {
        // Forced, because a cue output moved to another position must be announced even if the
        // copied fields happen to be equal. The first call also resends the gains, the second the
        // routes.
        syncCueOutputs(true);
        syncCueRouting(true);
    }
    if (const MonitoringEntity* selected = mainDestinationEntry()) {
        // Posted each time, whether or not a cue output moved.
        const std::string name = selected->name;
        post<MonitoringSelectedSpeakerSetChangeNotification>(selected->position, name, this);
    }
    const unsigned sensitivity = readSymbol(member(node, key<"powermate_sensitivity">()), key<"default">());
    const unsigned button = readSymbol(member(node, key<"powermate_button">()), key<"toggle_mute">());
    post<MonitoringPowermateRemotePreferencesChangeNotification>(int(sensitivity), int(button), this);
}

void PersistanceMonitoringClient::onPubMidiRemote(const Object&)
{
    // The node given here is the MIDI remote's, not the one the other handler expects, so that one
    // is fetched from the mirror.
    onPubMonitoringRemote(mirror("/monitoring/remote"));
}

void PersistanceMonitoringClient::syncCueOutputs(bool force)
{
    bool changed = false;
    bool flagsChanged = false;
    for (auto& cue : _cueOutputs) {
        // A cue output without a position, or whose output is not in the list, keeps the values it
        // last copied.
        if (cue.position < 0)
            continue;
        const MonitoringOutput* output = outputAt(cue.position);
        if (!output)
            continue;
        if (cue.uid != output->uid) {
            cue.uid = output->uid;
            changed = true;
        }
        if (cue.name != output->name) {
            cue.name = output->name;
            changed = true;
        }
        // The flags are tracked apart from name and uid because they call for one notification,
        // not both.
        if (cue.isTalkbackTarget != output->isTalkbackTarget || cue.isTalkback2Target != output->isTalkback2Target) {
            cue.isTalkbackTarget = output->isTalkbackTarget;
            cue.isTalkback2Target = output->isTalkback2Target;
            flagsChanged = true;
        }
    }
    if (changed || force)
        post<MonitoringOutputAvidChangeNotification>(_cueOutputs, this);
    // A new name or uid posts both notifications, while a flag change posts only this one. The
    // gains follow in either case, since the cue output may now stand for another bus.
    if (changed || flagsChanged || force) {
        post<MonitoringOutputAvidSourcesSelectionChangeNotification>(_cueOutputs, this);
        syncCueGains(force);
    }
}

void PersistanceMonitoringClient::syncCueRouting(bool force)
{
    bool changed = false;
    for (auto& cue : _cueOutputs) {
        if (cue.position < 0)
            continue;
        const MonitoringOutput* output = outputAt(cue.position);
        // Copies from _outputs, so the caller has to store the new routes first;
        // updateEntitiesRouting does this for all outputs before calling.
        if (output && output->routedSources != cue.routedSources) {
            cue.routedSources = output->routedSources;
            changed = true;
        }
    }
    if (changed || force)
        post<MonitoringOutputAvidChangeNotification>(_cueOutputs, this);
}

void PersistanceMonitoringClient::syncCueGains(bool force)
{
    for (int i = 0; i < kCueOutputs; ++i) {
        auto& cue = _cueOutputs[std::size_t(i)];
        if (cue.position < 0)
            continue;
        // The first source returning from this output sets the gain, even if a later one has the
        // same peer. A cue output without such a source keeps its last level.
        const auto source = std::find_if(_sources.begin(), _sources.end(),
                                         [&cue](const MonitoringEntity& s) { return s.mixbusPeer == cue.position; });
        if (source == _sources.end())
            continue;
        // An exact comparison is enough here, since the level is copied from the source and not
        // calculated. A forced call posts even when it is equal.
        if (source->level == cue.level && !force)
            continue;
        cue.level = source->level;
        const std::string text = dbText(cue.level);
        // Carries the index of the cue output, 0 to 3, not its position in the destination list.
        post<MonitoringOutputAvidGainChangeNotification>(i, cue.level, text, this);
    }
}

const MonitoringOutput* PersistanceMonitoringClient::outputAt(int position) const
{
    // Returns a pointer into _outputs, which goes stale when the list is replaced; callers use it
    // at once and do not keep it.
    for (const auto& output : _outputs)
        if (output.position == position)
            return &output;
    return nullptr;
}

const MonitoringEntity* PersistanceMonitoringClient::sourceAt(int position) const
{
    // Gives null for a source that was filtered out as well as for a position beyond the list, so
    // callers must test the result.
    for (const auto& source : _sources)
        if (source.position == position)
            return &source;
    return nullptr;
}

} // namespace Sorvane::Communication::Persistance
