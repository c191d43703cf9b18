// The monitoring interface of the persistance client: getters read the mirror or what the handlers kept,
// setters write one value at one path. Nothing changes locally: the unit's publication brings the new state.
#include "persistance/PersistanceMonitoringClient.h"

#include "monitoring/ChannelLabels.h"
#include "persistance/OgfRead.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Sorvane::Communication::Persistance {

using namespace OgfRead;

namespace {

// Builds the path of one list element, so format must hold exactly one conversion, and it must
// take an int. With index 3, "/monitoring/entities/destination[%d]/patch" becomes
// "/monitoring/entities/destination[3]/patch". snprintf cuts a longer result at 159 characters
// plus the terminator, so a new path format has to fit in that.
std::string indexed(const char* format, int index)
{
    char path[160];
    std::snprintf(path, sizeof path, format, index);
    return path;
}

// Turns a pointer into the members into a value that outlives the lock; call it while the lock is
// still held. Null becomes an empty optional. When the pointer came from outputAt, just the
// MonitoringEntity part of the output is copied.
std::optional<MonitoringEntity> copyOf(const MonitoringEntity* entity)
{
    if (!entity)
        return std::nullopt;
    return *entity;
}

} // namespace

// The flag behind this answer also decides hasDownmixes, hasTalkback, hasPhone and the other
// section queries. It starts out false, so until it is set those sections are reported as absent.
bool PersistanceMonitoringClient::isAdvancedMonitoringEnabled() const { return monitoringBased(); }
int PersistanceMonitoringClient::connectMode() const { return 2; }

int PersistanceMonitoringClient::srpid() const
{
    std::lock_guard lock(_mutex);
    return _srpid;
}

// Parses the release string on each call and prints it again, so the caller gets the form that
// Version::toString produces, not the raw text of the mirror.
std::string PersistanceMonitoringClient::version() const
{
    Network::Version parsed;
    parsed.parse(stringAt("/config/release"));
    return parsed.toString();
}

int PersistanceMonitoringClient::classId() const
{
    std::lock_guard lock(_mutex);
    // The class can also be taken from the bits of _srpid from bit 20 up: 5242881 is 5 * 1048576 +
    // 1, so the shift gives 5. A _srpid of zero or below yields -1. The fallback counts when the
    // mirror gives no integer for the class.
    const int fallback = _srpid >= 1 ? (_srpid >> 20) : -1;
    return readInt(mirror("/config/class"), fallback);
}

std::vector<std::string> PersistanceMonitoringClient::idents() const
{
    std::lock_guard lock(_mutex);
    return _idents;
}

std::string PersistanceMonitoringClient::systemRelease() const
{
    std::lock_guard lock(_mutex);
    return _systemRelease;
}

std::string PersistanceMonitoringClient::systemType() const
{
    std::lock_guard lock(_mutex);
    return _systemType;
}

bool PersistanceMonitoringClient::isHifiUnit() const
{
    std::lock_guard lock(_mutex);
    // Compares whole strings, so an ident that merely contains this text does not match. An empty
    // ident list gives false.
    return std::find(_idents.begin(), _idents.end(), "kx4_hifi") != _idents.end();
}

bool PersistanceMonitoringClient::isBypassed() const { return boolAt("/vantorix/volume/bypass"); }
bool PersistanceMonitoringClient::setBypass(bool bypass) { return setValue("/vantorix/volume/bypass", bypass); }
bool PersistanceMonitoringClient::isComputing() const { return boolAt("/vantorix/calibration/computing"); }
bool PersistanceMonitoringClient::isMuted() const { return boolAt("/vantorix/volume/mute"); }
bool PersistanceMonitoringClient::setMute(bool mute) { return setValue("/vantorix/volume/mute", mute); }
bool PersistanceMonitoringClient::isDimmed() const { return boolAt("/vantorix/volume/dim"); }
bool PersistanceMonitoringClient::setDim(bool dim) { return setValue("/vantorix/volume/dim", dim); }

// Without a value in the mirror the volume reads as -96.0. displayVolume and formatVolume use the
// same number, so change them together.
float PersistanceMonitoringClient::volume() const { return float(doubleAt("/vantorix/volume/volume", -96.0)); }

float PersistanceMonitoringClient::displayVolume() const
{
    return float(doubleAt("/vantorix/volume/display_volume", -96.0));
}

void PersistanceMonitoringClient::volumeText(std::string& text) const { text = formatVolumeText(); }

// Formats a volume that need not be the current one, by applying the present distance between the
// displayed and the internal volume. With display_volume at -20, volume at -26 and an argument of
// -30, the offset is 6 and the text is made for -24.
void PersistanceMonitoringClient::formatVolume(std::string& text, float volume) const
{
    // One lock spans both reads and the formatting, so a publication merged by the reactor thread
    // cannot fall between them and mix an old display volume with a new internal one.
    std::lock_guard lock(_mutex);
    // The two fallbacks must stay equal: when neither value is in the mirror they cancel out, and
    // the argument is shown without an offset.
    const double shown = readNumber(mirror("/vantorix/volume/display_volume"), -96.0) -
                         readNumber(mirror("/vantorix/volume/volume"), -96.0) + double(volume);
    // The second argument asks for whole decibels, so this text can be coarser than one made with
    // a decimal.
    text = volumeTextOf(shown, true);
}

float PersistanceMonitoringClient::volumeMaxDisplay() const
{
    return float(doubleAt("/vantorix/volume/volume_max_display", 0.0));
}

bool PersistanceMonitoringClient::setVolume(float volume) { return setValue("/vantorix/volume/volume", volume); }

Monitoring::PresetTable PersistanceMonitoringClient::presets() const
{
    std::lock_guard lock(_mutex);
    return _presets;
}

// Returns the id and fills in the name under one lock, so that the two belong to the same state.
// The id is -1 until a current preset has been taken over.
int PersistanceMonitoringClient::currentPreset(std::string& name) const
{
    std::lock_guard lock(_mutex);
    name = _currentPresetName;
    return _currentPresetId;
}

bool PersistanceMonitoringClient::loadPreset(int preset) { return setValue("/vantorix/preset/current/id", preset); }
// The one capability query here that is the inverse of the flag: profiles are offered just on
// units that are not monitoring based.
bool PersistanceMonitoringClient::hasProfiles() const { return !monitoringBased(); }
Monitoring::ProfileTable PersistanceMonitoringClient::profiles() const
{
    std::lock_guard lock(_mutex);
    return _profiles;
}

int PersistanceMonitoringClient::currentProfile(std::string& name) const
{
    std::lock_guard lock(_mutex);
    name = _currentProfileName;
    return _currentProfileId;
}

bool PersistanceMonitoringClient::setProfile(int profile) { return setValue("/metapresets/current/id", profile); }

bool PersistanceMonitoringClient::setFrontSolo(bool on)
{
    return setValue("/monitoring/speaker_functions/b_front_solo", on);
}
bool PersistanceMonitoringClient::isFrontSolo() const { return boolAt("/monitoring/speaker_functions/b_front_solo"); }
bool PersistanceMonitoringClient::setSurroundSolo(bool on)
{
    return setValue("/monitoring/speaker_functions/b_surround_solo", on);
}
bool PersistanceMonitoringClient::isSurroundSolo() const
{
    return boolAt("/monitoring/speaker_functions/b_surround_solo");
}
bool PersistanceMonitoringClient::setHeightSolo(bool on)
{
    return setValue("/monitoring/speaker_functions/b_height_solo", on);
}
bool PersistanceMonitoringClient::isHeightSolo() const { return boolAt("/monitoring/speaker_functions/b_height_solo"); }
bool PersistanceMonitoringClient::setSubSolo(bool on) { return setValue("/monitoring/speaker_functions/b_sub_solo", on); }
bool PersistanceMonitoringClient::isSubSolo() const { return boolAt("/monitoring/speaker_functions/b_sub_solo"); }

bool PersistanceMonitoringClient::isBassManagementEnabled() const
{
    return boolAt("/monitoring/control/b_enable_bass_management");
}
bool PersistanceMonitoringClient::setBassManagement(int enabled)
{
    // The comparison makes the value a bool before it is wrapped in the Any. Passing the int
    // through would have setValue handle it as a number. setDRC does the same.
    return setValue("/monitoring/control/b_enable_bass_management", enabled != 0);
}

bool PersistanceMonitoringClient::hasSpeakerFunctions() const { return monitoringBased(); }

bool PersistanceMonitoringClient::speakerFunctionsAvailable() const
{
    std::lock_guard lock(_mutex);
    // Tests that the node exists as a boolean, not what it holds: a front solo that is present and
    // false still means the functions are available.
    return _monitoringBased && isBoolean(mirror("/monitoring/speaker_functions/b_front_solo"));
}

Monitoring::SpeakerFunctionState PersistanceMonitoringClient::speakerFunction() const
{
    std::lock_guard lock(_mutex);
    return _speakerFunction;
}

// Mode 2 is "noise", 1 is "mute" and any other number falls back to "solo". The name is sent as a
// symbol id, which setValue recognises by its unsigned type.
bool PersistanceMonitoringClient::setSpeakerFunctionMode(int mode)
{
    const unsigned name = symbol(mode == 2 ? "noise" : mode == 1 ? "mute" : "solo");
    return setValue("/monitoring/speaker_functions/mode", name);
}

// Builds one hash with the mode and a state for each channel and sends it in a single write, so
// the mode and the channel states travel together. Bit n of channels stands for the channel at
// index n.
bool PersistanceMonitoringClient::setSpeakerFunctionChannels(std::uint64_t channels)
{
    int mode = 0;
    std::uint64_t format = 0;
    {
        // Mode and available channels are copied in one locked block, so they match each other.
        // The block ends before the write because the lock must not be held while a request waits.
        std::lock_guard lock(_mutex);
        mode = _speakerFunction.mode;
        format = _speakerFunction.available;
    }
    // Selecting every channel of the speaker set clears the solo.
    const std::uint64_t mask = channels == format ? 0 : channels;
    Object hash(new OgfObject(OGF_TYPE_HASH));
    hash->set(key<"mode">(), symbol(mode == 1 ? "mute" : "solo"));
    Object table(new OgfObject(OGF_TYPE_HASH));
    // Each channel index gets an entry, also those outside the available set, so the table states
    // the full selection and not a difference. The shift below needs kChannelCount to be at most
    // 64, the width of the mask.
    for (int index = 0; index < int(Network::kChannelCount); ++index) {
        const bool bit = (mask >> index) & 1u;
        // In mode 0 a set bit gives true; in mode 1 the bit is inverted. A mask of 5 (bits 0 and
        // 2) makes channels 0 and 2 true and the rest false in mode 0, and the opposite in mode 1.
        const bool state = mode == 0 || mode == 2 ? bit : mode == 1 ? !bit : true;
        Object entry(new OgfObject(OGF_TYPE_HASH));
        entry->set(key<"state">(), Poco::Any(state));
        table->set(Network::channelSymbol(index), *entry);
    }
    hash->set(key<"channels">(), *table);
    return write("/monitoring/speaker_functions", hash);
}

bool PersistanceMonitoringClient::hasDownmixes() const { return monitoringBased(); }
Monitoring::DownmixList PersistanceMonitoringClient::downmixes() const
{
    std::lock_guard lock(_mutex);
    return _downmixes;
}
bool PersistanceMonitoringClient::setDownmix(const std::string& uid)
{
    return setValue("/monitoring/downmix/current/uid", uid);
}

bool PersistanceMonitoringClient::isDRCEnabled() const { return boolAt("/monitoring/drc/enable"); }
bool PersistanceMonitoringClient::setDRC(int enabled) { return setValue("/monitoring/drc/enable", enabled != 0); }

Monitoring::MonitoringAudioStatus PersistanceMonitoringClient::decoderStatus() const
{
    std::lock_guard lock(_mutex);
    return _audioStatus;
}

// Returns a symbol id, not an index into a list. The value can be handed back to
// setListeningFormat as it is. A missing node reads as the id of "none".
int PersistanceMonitoringClient::listeningFormat() const
{
    return int(symbolAt("/io/decoders/listening_format", "none"));
}

bool PersistanceMonitoringClient::setListeningFormat(int format)
{
    // The cast decides the type that is written: setValue takes an unsigned as a symbol id and an
    // int as a plain number.
    return setValue("/io/decoders/listening_format", unsigned(format));
}

void PersistanceMonitoringClient::codecLabel(std::string& label) const { label = stringAt("/io/decoders/codec_longlabel"); }
void PersistanceMonitoringClient::upmixerLabel(std::string& label) const { label = stringAt("/io/decoders/upmixer_label"); }

// --- advanced

bool PersistanceMonitoringClient::hasTalkback() const { return monitoringBased(); }
bool PersistanceMonitoringClient::isTalkbackActive() const { return boolAt("/monitoring/control/b_talkback_active"); }
bool PersistanceMonitoringClient::setTalkback(bool on) { return setValue("/monitoring/control/b_talkback_active", on); }
float PersistanceMonitoringClient::talkbackInputLevel() const
{
    return float(doubleAt("/monitoring/control/talkback_input_level", 0.0));
}
float PersistanceMonitoringClient::talkbackInputLevelText(std::string& text) const
{
    return levelText("/monitoring/control/talkback_input_level", 0.0, text);
}
bool PersistanceMonitoringClient::setTalkbackInputLevel(float level)
{
    return setValue("/monitoring/control/talkback_input_level", level);
}
bool PersistanceMonitoringClient::isTalkback2Active() const { return boolAt("/monitoring/control/b_talkback2_active"); }
bool PersistanceMonitoringClient::setTalkback2(bool on) { return setValue("/monitoring/control/b_talkback2_active", on); }
float PersistanceMonitoringClient::talkback2InputLevel() const
{
    return float(doubleAt("/monitoring/control/talkback2_input_level", 0.0));
}
float PersistanceMonitoringClient::talkback2InputLevelText(std::string& text) const
{
    return levelText("/monitoring/control/talkback2_input_level", 0.0, text);
}
bool PersistanceMonitoringClient::setTalkback2InputLevel(float level)
{
    return setValue("/monitoring/control/talkback2_input_level", level);
}

bool PersistanceMonitoringClient::isListenbackEnabled() const
{
    std::lock_guard lock(_mutex);
    return _monitoringBased && readBool(mirror("/monitoring/control/b_enable_listenback"), false);
}

// True when the listenback is enabled and its source is already among the selected main sources.
// Serves both listenbacks, which differ just in the two paths.
bool PersistanceMonitoringClient::listenbackAvailable(const char* enablePath, const char* sourcePath) const
{
    std::lock_guard lock(_mutex);
    if (!_monitoringBased || !readBool(mirror(enablePath), false))
        return false;
    // A missing source number counts as source 0, while a negative one means there is no source.
    // applyListenbackSource reads it by the same rule.
    const int source = readInt(mirror(sourcePath), 0);
    if (source < 0)
        return false;
    // In sum mode this list can hold several sources, and one match is enough. The call takes the
    // lock again, which works because the mutex is recursive; holding it throughout keeps the
    // source number and the selection in step.
    const auto selected = selectedMainSources();
    return std::any_of(selected.begin(), selected.end(),
                       [source](const MonitoringEntity& entity) { return entity.position == source; });
}

// Makes the listenback source the main source. Returns false without writing when the unit is not
// monitoring based, the listenback is off or its source is negative.
bool PersistanceMonitoringClient::applyListenbackSource(const char* enablePath, const char* sourcePath)
{
    int source = -1;
    {
        std::lock_guard lock(_mutex);
        if (!_monitoringBased || !readBool(mirror(enablePath), false))
            return false;
        source = readInt(mirror(sourcePath), 0);
    }
    // A negative number must not reach main_source, where mainSourceEntry reads it as an output:
    // -1 would select the output at position 0.
    if (source < 0)
        return false;
    return setValue("/monitoring/control/main_source", source);
}

bool PersistanceMonitoringClient::isListenbackAvailable() const
{
    return listenbackAvailable("/monitoring/control/b_enable_listenback", "/monitoring/entities/listenback_source");
}

bool PersistanceMonitoringClient::applyListenback()
{
    return applyListenbackSource("/monitoring/control/b_enable_listenback", "/monitoring/entities/listenback_source");
}

float PersistanceMonitoringClient::listenbackInputLevel() const
{
    return float(doubleAt("/monitoring/control/listenback_input_level", 0.0));
}

float PersistanceMonitoringClient::listenbackInputLevelText(std::string& text) const
{
    // A disabled listenback shows "N/A" and returns 0.0, which is also a valid level, so callers
    // have to tell the two apart by the text.
    if (!isListenbackEnabled()) {
        text = "N/A";
        return 0.0f;
    }
    return levelText("/monitoring/control/listenback_input_level", 0.0, text);
}

bool PersistanceMonitoringClient::setListenbackInputLevel(float level)
{
    return setValue("/monitoring/control/listenback_input_level", level);
}

bool PersistanceMonitoringClient::isListenback2Available() const
{
    return listenbackAvailable("/monitoring/control/b_enable_listenback2", "/monitoring/entities/listenback2_source");
}

bool PersistanceMonitoringClient::applyListenback2()
{
    return applyListenbackSource("/monitoring/control/b_enable_listenback2",
                                 "/monitoring/entities/listenback2_source");
}

float PersistanceMonitoringClient::listenback2InputLevel() const
{
    return float(doubleAt("/monitoring/control/listenback2_input_level", 0.0));
}

float PersistanceMonitoringClient::listenback2InputLevelText(std::string& text) const
{
    // There is no separate query for the enabled state of the second listenback, so the check is
    // made here, under the same lock as the level read that follows.
    std::lock_guard lock(_mutex);
    if (!_monitoringBased || !readBool(mirror("/monitoring/control/b_enable_listenback2"), false)) {
        text = "N/A";
        return 0.0f;
    }
    return levelText("/monitoring/control/listenback2_input_level", 0.0, text);
}

bool PersistanceMonitoringClient::setListenback2InputLevel(float level)
{
    return setValue("/monitoring/control/listenback2_input_level", level);
}

// The fallback of -20.0 is repeated in dimLevelText; keep the two equal, or the number and the
// text disagree while the mirror has no level.
float PersistanceMonitoringClient::dimLevel() const { return float(doubleAt("/vantorix/volume/dim_level", -20.0)); }
float PersistanceMonitoringClient::dimLevelText(std::string& text) const
{
    return levelText("/vantorix/volume/dim_level", -20.0, text);
}
bool PersistanceMonitoringClient::setDimLevel(float level) { return setValue("/vantorix/volume/dim_level", level); }
// Acts as a trigger: the value is a constant true and no volume is passed. nextSpeakerSet works
// the same way.
bool PersistanceMonitoringClient::recallVolume() { return setValue("/vantorix/volume/volume_recall", true); }

bool PersistanceMonitoringClient::hasMonitoringPresets() const { return monitoringBased(); }
Monitoring::PresetTable PersistanceMonitoringClient::monitoringPresets() const
{
    std::lock_guard lock(_mutex);
    return _snapshots;
}

int PersistanceMonitoringClient::currentMonitoringPreset(std::string& name) const
{
    std::lock_guard lock(_mutex);
    name = _currentSnapshotName;
    return _currentSnapshotId;
}

bool PersistanceMonitoringClient::loadMonitoringPreset(int preset)
{
    return setValue("/monitoring/preset/current/id", preset);
}

std::vector<MonitoringEntity> PersistanceMonitoringClient::destinations() const
{
    std::lock_guard lock(_mutex);
    return _speakerSets;
}

std::optional<MonitoringEntity> PersistanceMonitoringClient::mainDestination() const
{
    std::lock_guard lock(_mutex);
    return copyOf(mainDestinationEntry());
}

// Returns a pointer into _speakerSets, or null when no destination is selected or none has that
// position. The guard here ends on return, so the caller must hold the lock itself for as long as
// it uses the pointer, as mainDestination does.
const MonitoringEntity* PersistanceMonitoringClient::mainDestinationEntry() const
{
    std::lock_guard lock(_mutex);
    const int position = readInt(mirror("/monitoring/control/main_destination"), -1);
    if (position < 0)
        return nullptr;
    // Looks for the position stored in the entry, since an entry's place in the vector need not
    // equal its position.
    for (const auto& set : _speakerSets)
        if (set.position == position)
            return &set;
    return nullptr;
}

bool PersistanceMonitoringClient::setMainDestination(int position)
{
    return setValue("/monitoring/control/main_destination", position);
}

bool PersistanceMonitoringClient::setAvidSelectMainMonitor(int target)
{
    return setValue("/io/midi_remote/avid_select_main_monitor", target);
}

int PersistanceMonitoringClient::avidSelectMainMonitor() const
{
    return intAt("/io/midi_remote/avid_select_main_monitor", 0);
}

bool PersistanceMonitoringClient::nextSpeakerSet() { return setValue("/monitoring/control/next_speaker_set", true); }

std::vector<MonitoringEntity> PersistanceMonitoringClient::sources() const
{
    std::lock_guard lock(_mutex);
    return _sources;
}

bool PersistanceMonitoringClient::isSumSourceSelectMode() const
{
    // Compares symbol ids, not strings. A missing mode counts as "toggle", so the answer is then
    // false.
    return symbolAt("/monitoring/control/source_select_mode", "toggle") == key<"sum">();
}

// Mode 1 means sum and any other number means toggle. False is also returned when the unit is
// already in the requested mode, in which case nothing is written; callers should not read it as a
// failed write.
bool PersistanceMonitoringClient::setSourceSelectMode(int mode)
{
    if ((mode == 1) == isSumSourceSelectMode())
        return false;
    return setValue("/monitoring/control/source_select_mode", symbol(mode == 1 ? "sum" : "toggle"));
}

std::optional<MonitoringEntity> PersistanceMonitoringClient::mainSource() const
{
    std::lock_guard lock(_mutex);
    return copyOf(mainSourceEntry());
}

// Resolves main_source, whose sign selects the list: zero and above is a source position, below
// zero an output. The pointer refers into the members, so the caller must hold the lock while
// using it.
const MonitoringEntity* PersistanceMonitoringClient::mainSourceEntry() const
{
    std::lock_guard lock(_mutex);
    const int value = readInt(mirror("/monitoring/control/main_source"), 0);
    // The complement maps -1 to output 0 and -3 to output 2, which leaves 0 free to mean the first
    // source. This comes before the sum test, so an output is found in sum mode too.
    if (value < 0)
        return outputAt(~value);
    // In sum mode a source number here does not describe the selection; null tells
    // selectedMainSources to read the sum list instead.
    if (isSumSourceSelectMode())
        return nullptr;
    return sourceAt(value);
}

bool PersistanceMonitoringClient::setMainSource(unsigned position)
{
    Object hash(new OgfObject(OGF_TYPE_HASH));
    // The cast to int keeps the position a plain number; an unsigned is how symbol ids are passed
    // elsewhere in this class.
    hash->set(key<"main_source">(), int(position));
    return write("/monitoring/control", hash);
}

// Resolves the positions of the sum list into copies of the sources, in the order of the list.
// Positions without a matching source are left out, so the result can be shorter than the list.
std::vector<MonitoringEntity> PersistanceMonitoringClient::mainSumSources() const
{
    std::lock_guard lock(_mutex);
    std::vector<MonitoringEntity> selected;
    std::vector<int> positions;
    const Object node = mirror("/monitoring/control/main_sum_source");
    // A node that is absent or not an integer array gives an empty selection, just as an empty
    // array does.
    if (!node || node->type() != OGF_TYPE_INT_ARRAY || !readIntArray(node, positions))
        return selected;
    for (const int position : positions)
        if (const MonitoringEntity* source = sourceAt(position))
            selected.push_back(*source);
    return selected;
}

// Gives the selection in one form for both modes: the summed sources, the single main source, or
// nothing. In sum mode an output chosen through a negative main_source takes precedence and is
// returned alone.
std::vector<MonitoringEntity> PersistanceMonitoringClient::selectedMainSources() const
{
    std::lock_guard lock(_mutex);
    const MonitoringEntity* main = mainSourceEntry();
    if (!main && isSumSourceSelectMode())
        return mainSumSources();
    if (!main)
        return {};
    return {*main};
}

// The return value says whether the listenback is on. When it is off, input keeps what the caller
// put there; when it is on without a readable number, input becomes -1.
bool PersistanceMonitoringClient::listenbackInput(int& input) const
{
    std::lock_guard lock(_mutex);
    const Object control = mirror("/monitoring/control");
    const bool on = readBool(member(control, key<"b_enable_listenback">()), false);
    if (on)
        input = readInt(member(control, key<"listenback_input">()), -1);
    return on;
}

bool PersistanceMonitoringClient::listenback2Input(int& input) const
{
    std::lock_guard lock(_mutex);
    const Object control = mirror("/monitoring/control");
    const bool on = readBool(member(control, key<"b_enable_listenback2">()), false);
    if (on)
        input = readInt(member(control, key<"listenback2_input">()), -1);
    return on;
}

bool PersistanceMonitoringClient::setAflInput(bool on) { return setValue("/monitoring/control/b_afl_input_active", on); }
bool PersistanceMonitoringClient::isAflInput() const { return boolAt("/monitoring/control/b_afl_input_active"); }
bool PersistanceMonitoringClient::setAltInput(bool on) { return setValue("/monitoring/control/b_alt_input_active", on); }
bool PersistanceMonitoringClient::isAltInput() const { return boolAt("/monitoring/control/b_alt_input_active"); }

std::vector<MonitoringOutput> PersistanceMonitoringClient::outputs() const
{
    std::lock_guard lock(_mutex);
    return _outputs;
}

bool PersistanceMonitoringClient::isOutputEnabled(int position) const
{
    std::lock_guard lock(_mutex);
    const MonitoringOutput* output = outputAt(position);
    // Enabled here means being a talkback target. An unknown position gives false.
    return output && output->isTalkbackTarget;
}

bool PersistanceMonitoringClient::setTalkbackTarget(int destination, bool on)
{
    return setValue(indexed("/monitoring/entities/destination[%d]/is_talkback_target", destination), on);
}

bool PersistanceMonitoringClient::setTalkback2Target(int destination, bool on)
{
    return setValue(indexed("/monitoring/entities/destination[%d]/is_talkback2_target", destination), on);
}

bool PersistanceMonitoringClient::setDestinationPatch(int destination, int source)
{
    return setValue(indexed("/monitoring/entities/destination[%d]/patch", destination), source);
}

bool PersistanceMonitoringClient::setDestinationPatch(int destination, const std::vector<int>& sources)
{
    return setValue(indexed("/monitoring/entities/destination[%d]/patch", destination), sources);
}

// Changes the routing of one of four cue outputs. The cue index selects a slot, and the position
// kept in that slot is the destination index used in the path: slot 1 with position 6 writes to
// destination[6].
bool PersistanceMonitoringClient::setCueOutputSource(int cueIndex, int source, bool select)
{
    if (cueIndex < 0 || cueIndex > 3)
        return false;
    int destination = -1;
    bool mixbus = false;
    std::vector<int> routed;
    {
        std::lock_guard lock(_mutex);
        // The range check above admits 0 to 3, so _cueOutputs must hold at least four entries
        // whenever this runs. Unused slots are marked by a negative position instead of being
        // removed.
        const auto& cue = _cueOutputs[std::size_t(cueIndex)];
        destination = cue.position;
        mixbus = cue.isMixbus;
        routed = cue.routedSources;
    }
    if (destination < 0)
        return false;
    // A mixbus takes a single source, written as one integer with -1 for none, while other cues
    // take the whole list of sources.
    if (mixbus)
        return setDestinationPatch(destination, select ? source : -1);
    const auto before = routed.size();
    // Removes every occurrence of the source, so duplicates go as well. Deselecting 3 from 0, 3, 5
    // writes 0, 5, and deselecting a source that is not routed writes the list unchanged.
    routed.erase(std::remove(routed.begin(), routed.end(), source), routed.end());
    if (select && routed.size() == before)
        routed.push_back(source);
    return setDestinationPatch(destination, routed);
}

bool PersistanceMonitoringClient::setDestinationLevel(int cueIndex, float level)
{
    // Invalid indexes and slots without a destination return false before any path is built, so a
    // negative number never ends up in the brackets.
    if (cueIndex < 0 || cueIndex > 3)
        return false;
    int destination = -1;
    {
        std::lock_guard lock(_mutex);
        destination = _cueOutputs[std::size_t(cueIndex)].position;
    }
    if (destination < 0)
        return false;
    return setValue(indexed("/monitoring/entities/destination[%d]/level", destination), level);
}

float PersistanceMonitoringClient::destinationLevelText(int cueIndex, std::string& text) const
{
    std::lock_guard lock(_mutex);
    // The range check must come first, as it protects the indexing after it. For a bad index or an
    // empty slot the text is left untouched and 0.0 is returned.
    if (cueIndex < 0 || cueIndex > 3 || _cueOutputs[std::size_t(cueIndex)].position < 0)
        return 0.0f;
    // The level comes from the kept cue output and not from the mirror, so the text shows what the
    // handlers last stored there.
    const float level = _cueOutputs[std::size_t(cueIndex)].level;
    text = dbText(level);
    return level;
}

std::vector<MonitoringOutput> PersistanceMonitoringClient::cueOutputs() const
{
    std::lock_guard lock(_mutex);
    return _cueOutputs;
}
void PersistanceMonitoringClient::reserved() {}

bool PersistanceMonitoringClient::hasPhone() const { return monitoringBased(); }
float PersistanceMonitoringClient::phoneLevelText(std::string& text) const
{
    return levelText("/monitoring/control/phone_level", 0.0, text);
}
bool PersistanceMonitoringClient::setPhoneLevel(float level) { return setValue("/monitoring/control/phone_level", level); }
int PersistanceMonitoringClient::phoneSource() const { return intAt("/monitoring/control/phone_source", 0); }
bool PersistanceMonitoringClient::setPhoneSource(int source) { return setValue("/monitoring/control/phone_source", source); }
bool PersistanceMonitoringClient::isPhoneMuted() const { return boolAt("/monitoring/control/phone_mute"); }
bool PersistanceMonitoringClient::setPhoneMute(bool mute) { return setValue("/monitoring/control/phone_mute", mute); }

bool PersistanceMonitoringClient::isMonitoringBasedMachine() const { return monitoringBased(); }
bool PersistanceMonitoringClient::hasMonitoringSection() const { return monitoringBased(); }
bool PersistanceMonitoringClient::hasSpeakerSets() const { return monitoringBased(); }

} // namespace Sorvane::Communication::Persistance
