#include "telnet/TelnetMonitoringClient.h"

#include "monitoring/ChannelLabels.h"
#include "monitoring/MonitoringAudioStatusChangeNotification.h"
#include "monitoring/MonitoringBypassChangeNotification.h"
#include "monitoring/MonitoringCurrentPresetChangeNotification.h"
#include "monitoring/MonitoringCurrentProfileChangeNotification.h"
#include "monitoring/MonitoringDRCEnableChangeNotification.h"
#include "monitoring/MonitoringDimChangeNotification.h"
#include "monitoring/MonitoringDownmixAvailableChangeNotification.h"
#include "monitoring/MonitoringDownmixCurrentChangeNotification.h"
#include "monitoring/MonitoringMuteChangeNotification.h"
#include "monitoring/MonitoringPresetsChangeNotification.h"
#include "monitoring/MonitoringProfilesChangeNotification.h"
#include "monitoring/MonitoringSpeakerFunctionChangeNotification.h"
#include "monitoring/MonitoringVolumeChangeNotification.h"
#include "base/NotificationPosting.h"
#include "ogf/ogf_symbol.h"
#include "base/Logger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace Sorvane::Communication::Telnet {

using namespace Sorvane::Notification;
using Kind = TelnetStateLine::Kind;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Numbers on the wire are always written with a point, whatever the process locale.
std::string fixedOneDecimal(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

template <class N, class... A>
void postNew(A&&... args)
{
    postNotification(Poco::AutoPtr<Poco::Notification>(new N(std::forward<A>(args)...)));
}

bool validSpeakerBit(int number)
{
    return number >= 0 && number < 64;
}

bool contains(const std::vector<std::string>& list, const char* text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

TelnetMonitoringClient::TelnetMonitoringClient() : _volumeOffset(kNaN), _presetOutputVolume(kNaN) {}

TelnetMonitoringClient::~TelnetMonitoringClient() = default;

bool TelnetMonitoringClient::send(const std::string&)
{
    return false;
}

void TelnetMonitoringClient::post(Outbox& out)
{
    for (auto& job : out) {
        try {
            job();
        } catch (const Poco::Exception& e) {
            logLine(LogError, "[network/telnet] %s", e.displayText().c_str());
        } catch (const std::exception& e) {
            logLine(LogError, "[network/telnet] %s", e.what());
        }
    }
    out.clear();
}

// --- identity ----------------------------------------------------------------------------------------------------

bool TelnetMonitoringClient::isAdvancedMonitoringEnabled() const { return false; }
int TelnetMonitoringClient::connectMode() const { return 1; }

int TelnetMonitoringClient::srpid() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _srpid;
}

std::string TelnetMonitoringClient::version() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _version;
}

void TelnetMonitoringClient::setIdentity(int srpid, const std::string& version)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _srpid = srpid;
    _version = version;
}

int TelnetMonitoringClient::classId() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (contains(_idents, "pryx"))
        return 11;
    if (contains(_idents, "kx4"))
        return 4;
    if (contains(_idents, "luvenne"))
        return 8;
    if (contains(_idents, "rz7"))
        return 5;
    if (contains(_idents, "tavrel"))
        return 10;
    return -1;
}

std::vector<std::string> TelnetMonitoringClient::idents() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _idents;
}

std::string TelnetMonitoringClient::systemRelease() const { return {}; }
std::string TelnetMonitoringClient::systemType() const { return {}; }

bool TelnetMonitoringClient::isHifiUnit() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return contains(_idents, "kx4_hifi");
}

bool TelnetMonitoringClient::hasProfiles() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return !(contains(_idents, "pryx") && contains(_idents, "kx4_pro"));
}

// --- plain getters -----------------------------------------------------------------------------------------------

bool TelnetMonitoringClient::isBypassed() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _bypass;
}

bool TelnetMonitoringClient::isComputing() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _processingStopped;
}

bool TelnetMonitoringClient::isMuted() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _mute;
}

bool TelnetMonitoringClient::isDimmed() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _dim;
}

float TelnetMonitoringClient::volume() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _volume;
}

float TelnetMonitoringClient::currentVolume() const
{
    return volume();
}

float TelnetMonitoringClient::displayVolume() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _displayVolume;
}

float TelnetMonitoringClient::displayOf(float volume) const
{
    float display = volume + (std::isnan(_volumeOffset) ? 0.0f : _volumeOffset) +
                    (std::isnan(_presetOutputVolume) ? 0.0f : _presetOutputVolume) + (_dim ? -20.0f : 0.0f);
    if (display <= -1000.0f)
        display = -999.9f;
    else if (display >= 1000.0f)
        display = 999.9f;
    return display;
}

void TelnetMonitoringClient::formatVolume(std::string& text, float volume) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    text = textOf(volume);
}

std::string TelnetMonitoringClient::textOf(float volume) const
{
    const char* unit = _weighted ? " dBC" : " dB";
    if (std::isnan(volume))
        return unit;
    // The text shows the display volume, clamped as the value is, so the two never disagree.
    return fixedOneDecimal(displayOf(volume)) + unit;
}

void TelnetMonitoringClient::volumeText(std::string& text) const
{
    formatVolume(text, volume());
}

float TelnetMonitoringClient::volumeMaxDisplay() const { return 0.0f; }

Monitoring::PresetTable TelnetMonitoringClient::presets() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _presets;
}

int TelnetMonitoringClient::currentPreset(std::string& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_currentPreset >= 0) {
        const auto it = _presets.find(_currentPreset);
        if (it != _presets.end())
            name = it->second;
    }
    return _currentPreset;
}

Monitoring::ProfileTable TelnetMonitoringClient::profiles() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _profiles;
}

int TelnetMonitoringClient::currentProfile(std::string& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_currentProfile >= 0) {
        const auto it = _profiles.find(_currentProfile);
        if (it != _profiles.end())
            name = it->second;
    }
    return _currentProfile;
}

bool TelnetMonitoringClient::isBassManagementEnabled() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _bassManagement;
}

bool TelnetMonitoringClient::hasSpeakerFunctions() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return !_speakers.empty();
}

bool TelnetMonitoringClient::speakerFunctionsAvailable() const
{
    return hasSpeakerFunctions();
}

Monitoring::SpeakerFunctionState TelnetMonitoringClient::speakerFunction() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _speakerFunction;
}

bool TelnetMonitoringClient::hasDownmixes() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return !_downmixes.entries.empty();
}

Monitoring::DownmixList TelnetMonitoringClient::downmixes() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _downmixes;
}

bool TelnetMonitoringClient::isDRCEnabled() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _drc;
}

Monitoring::MonitoringAudioStatus TelnetMonitoringClient::decoderStatus() const
{
    return _decoderStatus; // never changes
}

int TelnetMonitoringClient::listeningFormat() const
{
    return static_cast<int>(OGF_SYM_NONE);
}

bool TelnetMonitoringClient::setListeningFormat(int)
{
    return false;
}

void TelnetMonitoringClient::codecLabel(std::string& label) const { label.clear(); }
void TelnetMonitoringClient::upmixerLabel(std::string& label) const { label.clear(); }

std::map<int, std::string> TelnetMonitoringClient::sources() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _sources;
}

std::map<int, TelnetMonitoringClient::Speaker> TelnetMonitoringClient::speakers() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _speakers;
}

#define SORVANE_TELNET_GETTER(type, name, member)                                                                      \
    type TelnetMonitoringClient::name() const                                                                          \
    {                                                                                                                  \
        std::lock_guard<std::mutex> guard(_mutex);                                                                     \
        return member;                                                                                                 \
    }
SORVANE_TELNET_GETTER(int, source, _source)
SORVANE_TELNET_GETTER(std::uint64_t, speakerFunctionMask, _speakerFunctionMask)
SORVANE_TELNET_GETTER(int, samplingRate, _samplingRate)
SORVANE_TELNET_GETTER(bool, syncStatus, _syncStatus)
SORVANE_TELNET_GETTER(bool, syncMaster, _syncMaster)
SORVANE_TELNET_GETTER(int, remappingMode, _remappingMode)
SORVANE_TELNET_GETTER(int, optimizationBits, _optimizationBits)
SORVANE_TELNET_GETTER(std::string, ipAddress, _ipAddress)
SORVANE_TELNET_GETTER(std::string, netmask, _netmask)
SORVANE_TELNET_GETTER(bool, linkUp, _linkUp)
SORVANE_TELNET_GETTER(bool, serviceLinkUp, _serviceLinkUp)
SORVANE_TELNET_GETTER(bool, dhcpDiffers, _dhcpDiffers)
#undef SORVANE_TELNET_GETTER

// --- setters -----------------------------------------------------------------------------------------------------

bool TelnetMonitoringClient::setBypass(bool bypass) { return send(bypass ? "bypass 1" : "bypass 0"); }
bool TelnetMonitoringClient::setMute(bool mute) { return send(mute ? "mute 1" : "mute 0"); }
bool TelnetMonitoringClient::setDim(bool dim) { return send(dim ? "dim 1" : "dim 0"); }

bool TelnetMonitoringClient::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return false;
    return send("volume " + fixedOneDecimal(volume));
}

bool TelnetMonitoringClient::loadPreset(int preset) { return send("loadp " + std::to_string(preset)); }
bool TelnetMonitoringClient::setProfile(int profile) { return send("profile " + std::to_string(profile)); }
bool TelnetMonitoringClient::setBassManagement(int enabled) { return send("use_bass_mnagmt " + std::to_string(enabled)); }
bool TelnetMonitoringClient::setDRC(int enabled) { return send("drc " + std::to_string(enabled)); }

bool TelnetMonitoringClient::setDownmix(const std::string& name)
{
    // By the entry's key (name and number, what the control surfaces pass), else by its name.
    int id = -1;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        const auto& entries = _downmixes.entries;
        auto match = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.key == name; });
        if (match == entries.end())
            match = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.name == name; });
        if (match != entries.end())
            id = match->id;
    }
    return send("downmix " + std::to_string(id));
}

bool TelnetMonitoringClient::sendSpeakerFunction(std::uint64_t mask, bool modeFlag)
{
    return send("speaker_function " + std::to_string(mask) + (modeFlag ? " 0" : " 1"));
}

bool TelnetMonitoringClient::setGroupSolo(Group group, bool on)
{
    std::uint64_t mask = 0;
    bool modeFlag = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        mask = _speakerFunctionMask;
        modeFlag = _modeFlag;
        for (const auto& [number, speaker] : _speakers) {
            if (!validSpeakerBit(number) || Network::channelGroup(speaker.channel) != static_cast<int>(group))
                continue;
            if (on)
                mask |= std::uint64_t{1} << number;
            else
                mask &= ~(std::uint64_t{1} << number);
        }
    }
    return sendSpeakerFunction(mask, modeFlag);
}

bool TelnetMonitoringClient::isGroupSolo(Group group) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    bool any = false;
    for (const auto& [number, speaker] : _speakers) {
        if (Network::channelGroup(speaker.channel) != static_cast<int>(group))
            continue;
        if (!validSpeakerBit(number) || ((_speakerFunctionMask >> number) & 1u) == 0)
            return false;
        any = true;
    }
    return any;
}

bool TelnetMonitoringClient::setFrontSolo(bool on) { return setGroupSolo(Group::Front, on); }
bool TelnetMonitoringClient::isFrontSolo() const { return isGroupSolo(Group::Front); }
bool TelnetMonitoringClient::setSurroundSolo(bool on) { return setGroupSolo(Group::Surround, on); }
bool TelnetMonitoringClient::isSurroundSolo() const { return isGroupSolo(Group::Surround); }
bool TelnetMonitoringClient::setHeightSolo(bool on) { return setGroupSolo(Group::Height, on); }
bool TelnetMonitoringClient::isHeightSolo() const { return isGroupSolo(Group::Height); }
bool TelnetMonitoringClient::setSubSolo(bool on) { return setGroupSolo(Group::Sub, on); }
bool TelnetMonitoringClient::isSubSolo() const { return isGroupSolo(Group::Sub); }

bool TelnetMonitoringClient::setSpeakerFunctionChannels(std::uint64_t channels)
{
    std::uint64_t mask = 0;
    bool modeFlag = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        modeFlag = _modeFlag;
        if (channels != _speakerFunction.available) {
            for (const auto& [number, speaker] : _speakers)
                if (validSpeakerBit(number) && speaker.channel >= 0 && ((channels >> speaker.channel) & 1u) != 0)
                    mask |= std::uint64_t{1} << number;
        }
    }
    return sendSpeakerFunction(mask, modeFlag);
}

bool TelnetMonitoringClient::setSpeakerFunctionMode(int mode)
{
    if (mode != 0 && mode != 1)
        return false;
    std::uint64_t mask = 0;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        mask = _speakerFunctionMask;
        if (mask == 0) {
            // Nothing is soloed or muted, so the unit has no state to answer with: the mode is taken at once.
            _modeFlag = mode == 1;
            _speakerFunction.mode = mode;
        }
    }
    return sendSpeakerFunction(mask, mode == 1);
}

// --- state lines -------------------------------------------------------------------------------------------------

void TelnetMonitoringClient::queueVolume(Outbox& out)
{
    _displayVolume = displayOf(_volume);
    if (std::isnan(_volume))
        return;
    std::string text = textOf(_volume);
    out.emplace_back([this, volume = _volume, text] {
        postNew<MonitoringVolumeChangeNotification>(volume, PosterRef<std::string>(text), this);
    });
}

void TelnetMonitoringClient::queueCurrentPreset(Outbox& out)
{
    const int number = _currentPreset;
    const auto it = _presets.find(number);
    if (it != _presets.end()) {
        out.emplace_back([this, number, name = it->second] {
            postNew<MonitoringCurrentPresetChangeNotification>(number, PosterRef<std::string>(name), false, this);
        });
    }
    if (number == -1) {
        out.emplace_back([this] {
            const std::string name = "Builtin";
            postNew<MonitoringCurrentPresetChangeNotification>(0, PosterRef<std::string>(name), false, this);
        });
    }
}

void TelnetMonitoringClient::queueCurrentProfile(Outbox& out)
{
    const int number = _currentProfile;
    const auto it = _profiles.find(number);
    if (it != _profiles.end()) {
        out.emplace_back([this, number, name = it->second] {
            postNew<MonitoringCurrentProfileChangeNotification>(number, PosterRef<std::string>(name), this);
        });
    }
}

void TelnetMonitoringClient::queueAudioStatus(Outbox& out)
{
    const MonitoringAudioStatus status{_syncMaster, "", _samplingRate, 0.0f, _syncStatus};
    out.emplace_back([this, status] {
        postNew<MonitoringAudioStatusChangeNotification>(PosterRef<MonitoringAudioStatus>(status), this);
    });
}

void TelnetMonitoringClient::queueSpeakerFunction(Outbox& out)
{
    const SpeakerFunctionState state = _speakerFunction;
    out.emplace_back([this, state] {
        postNew<MonitoringSpeakerFunctionChangeNotification>(PosterRef<SpeakerFunctionState>(state), this);
    });
}

void TelnetMonitoringClient::completeList(Outbox& out)
{
    if (_presetsChanged) {
        _presetsChanged = false;
        out.emplace_back([this, presets = _presets] {
            postNew<MonitoringPresetsChangeNotification>(PosterRef<PresetTable>(presets), this);
        });
        queueCurrentPreset(out);
    } else if (_profilesChanged) {
        _profilesChanged = false;
        out.emplace_back([this, profiles = _profiles] {
            postNew<MonitoringProfilesChangeNotification>(PosterRef<ProfileTable>(profiles), this);
        });
        queueCurrentProfile(out);
    } else if (_sourcesChanged) {
        _sourcesChanged = false;
    } else if (_speakersChanged) {
        _speakersChanged = false;
        std::uint64_t all = 0;
        for (auto& [number, speaker] : _speakers) {
            speaker.channel = telnetSpeakerChannel(speaker.label);
            // A label the protocol does not name has no channel and sets no bit.
            if (speaker.channel >= 0)
                all |= std::uint64_t{1} << (speaker.channel % 64);
        }
        _speakerFunction.available = all;
        _speakerFunction.channels = 0;
    } else if (_downmixesChanged) {
        _downmixesChanged = false;
        // The index kept over the clear must still point into the new list.
        if (_downmixes.current >= static_cast<int>(_downmixes.entries.size()))
            _downmixes.current = -1;
        out.emplace_back([this, list = _downmixes] {
            postNew<MonitoringDownmixAvailableChangeNotification>(PosterRef<DownmixList>(list), this);
        });
    }
}

bool TelnetMonitoringClient::applyStateLine(const TelnetStateLine& line)
{
    Outbox out;
    bool idents = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        const int n = static_cast<int>(line.number);
        const auto x = static_cast<float>(line.value);
        switch (line.kind) {
        case Kind::None:
        case Kind::MetersIn:
        case Kind::MetersOut:
            break;
        case Kind::Mute:
            _mute = n > 0;
            out.emplace_back([this, v = _mute] { postNew<MonitoringMuteChangeNotification>(v, this); });
            break;
        case Kind::Dim:
            _dim = n > 0;
            out.emplace_back([this, v = _dim] { postNew<MonitoringDimChangeNotification>(v, this); });
            queueVolume(out);
            break;
        case Kind::Bypass:
            _bypass = n > 0;
            out.emplace_back([this, v = _bypass] { postNew<MonitoringBypassChangeNotification>(v, this); });
            break;
        case Kind::VolumeOffset:
            if (x != _volumeOffset) {
                _volumeOffset = x;
                _weighted = x != 0.0f;
                queueVolume(out);
            }
            break;
        case Kind::Volume:
            if (x != _volume) {
                _volume = x;
                queueVolume(out);
            }
            break;
        case Kind::PresetOutputVolume:
            if (x != _presetOutputVolume) {
                _presetOutputVolume = x;
                queueVolume(out);
            }
            break;
        case Kind::LabelsClear:
            _presets.clear();
            _presetsChanged = true;
            break;
        case Kind::Label:
            _presets[n] = line.text;
            break;
        case Kind::ProfilesClear:
            _profiles.clear();
            _profilesChanged = true;
            break;
        case Kind::SourcesChanged:
            _sources.clear();
            _sourcesChanged = true;
            break;
        case Kind::SpeakersClear:
            _speakers.clear();
            _speakersChanged = true;
            break;
        case Kind::DownmixesClear:
            _downmixes.entries.clear();
            _downmixesChanged = true;
            break;
        case Kind::ProfileName:
            _profiles[n] = line.text;
            break;
        case Kind::OptSource:
            _sources[n] = line.text;
            break;
        case Kind::Speaker:
            if (!line.text.empty())
                _speakers[n] = Speaker{-1, line.text};
            break;
        case Kind::DownmixEntry:
            _downmixes.entries.push_back({n, line.text, line.text + std::to_string(n), true});
            break;
        case Kind::Downmix:
            if (n == -1) {
                _downmixes.current = -1;
            } else {
                for (std::size_t i = 0; i < _downmixes.entries.size(); ++i)
                    if (_downmixes.entries[i].id == n)
                        _downmixes.current = static_cast<int>(i);
            }
            out.emplace_back([this, list = _downmixes] {
                postNew<MonitoringDownmixCurrentChangeNotification>(PosterRef<DownmixList>(list), this);
            });
            break;
        case Kind::DRC:
            _drc = n == 1;
            out.emplace_back([this, v = _drc] { postNew<MonitoringDRCEnableChangeNotification>(v, this); });
            break;
        case Kind::SpeakerFunction: {
            _speakerFunctionMask = static_cast<std::uint64_t>(line.number);
            _modeFlag = line.second != 1;
            std::uint64_t soloed = 0;
            for (const auto& [number, speaker] : _speakers)
                if (validSpeakerBit(number) && speaker.channel >= 0 && ((_speakerFunctionMask >> number) & 1u) != 0)
                    soloed |= std::uint64_t{1} << speaker.channel;
            _speakerFunction.channels = soloed;
            _speakerFunction.mode = _modeFlag ? 1 : 0;
            queueSpeakerFunction(out);
            break;
        }
        case Kind::CurrentProfile:
            _currentProfile = n;
            queueCurrentProfile(out);
            break;
        case Kind::CurrentPreset:
            _currentPreset = n;
            queueCurrentPreset(out);
            break;
        case Kind::Source:
            _source = n;
            break;
        case Kind::SamplingRate:
            _samplingRate = n;
            queueAudioStatus(out);
            break;
        case Kind::AudioSyncStatus:
            _syncStatus = n != 0;
            queueAudioStatus(out);
            break;
        case Kind::StopRunning:
            _processingStopped = true;
            break;
        case Kind::StartRunning:
            _processingStopped = false;
            break;
        case Kind::AudioSync:
            _syncMaster = line.flag;
            queueAudioStatus(out);
            break;
        case Kind::BassManagement:
            _bassManagement = line.number != 0;
            break;
        case Kind::RemappingMode:
            if (n >= 0)
                _remappingMode = n;
            break;
        case Kind::Optimization:
            _optimizationBits = n;
            break;
        case Kind::Srpid:
            _srpid = n;
            break;
        case Kind::Idents:
            _idents = line.list;
            idents = true;
            break;
        case Kind::NetStatusEth:
            _linkUp = line.flag;
            _dhcpDiffers = line.second != 0;
            _ipAddress = line.text;
            _netmask = line.text2;
            break;
        case Kind::NetStatusService:
            if (n >= 0)
                _serviceLinkUp = n == 1;
            break;
        case Kind::Ok:
            completeList(out);
            break;
        }
    }
    post(out);
    return idents;
}

void TelnetMonitoringClient::resetForFullState()
{
    std::lock_guard<std::mutex> guard(_mutex);
    _presetsChanged = _profilesChanged = _sourcesChanged = _speakersChanged = _downmixesChanged = false;
    _linkUp = _serviceLinkUp = false;
    _volume = _displayVolume = _volumeOffset = _presetOutputVolume = kNaN;
    _weighted = _dim = _mute = _bypass = false;
    _modeFlag = false;
    _speakerFunction = SpeakerFunctionState{};
    _currentProfile = _currentPreset = _source = -1;
    _speakerFunctionMask = 0;
    _drc = _bassManagement = false;
    _profiles.clear();
    _sources.clear();
    _speakers.clear();
    _downmixes = DownmixList{};
    _processingStopped = false;
    _remappingMode = 0;
    _optimizationBits = 0xF;
}

} // namespace Sorvane::Communication::Telnet
