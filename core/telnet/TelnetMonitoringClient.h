#pragma once

#include "monitoring/AbstractMonitoringClient.h"
#include "telnet/TelnetStateLine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Communication::Telnet {

// The monitoring state of a unit driven by the line protocol: applies decoded state lines, posts a monitoring
// change notification for each change, and turns every setter into one command line handed to `send`.
//
// Threads: getters and setters from any thread; `applyStateLine` and `resetForFullState` from the connection's
// reactor thread. The state is guarded by one mutex; notifications are posted after it is released, with payloads
// copied for the delivery. Getters that return a reference return a copy kept per calling thread, valid until
// that thread calls the same getter again.
class TelnetMonitoringClient : public Monitoring::AbstractMonitoringClient {
public:
    using PresetTable = Monitoring::PresetTable;
    using ProfileTable = Monitoring::ProfileTable;
    using SpeakerFunctionState = Monitoring::SpeakerFunctionState;
    using DownmixList = Monitoring::DownmixList;
    using MonitoringAudioStatus = Monitoring::MonitoringAudioStatus;

    struct Speaker {
        int channel = -1; // channel index of the channel-label table, -1 until the list is complete
        std::string label;
    };

    TelnetMonitoringClient();
    ~TelnetMonitoringClient() override;
    TelnetMonitoringClient(const TelnetMonitoringClient&) = delete;
    TelnetMonitoringClient& operator=(const TelnetMonitoringClient&) = delete;

    // Hands one command line (without line end) to the connection; the base sends nothing.
    virtual bool send(const std::string& line);

    bool isAdvancedMonitoringEnabled() const override;
    int connectMode() const override;
    int srpid() const override;
    std::string version() const override;
    int classId() const override;
    std::vector<std::string> idents() const override;
    std::string systemRelease() const override;
    std::string systemType() const override;
    bool isHifiUnit() const override;
    bool isBypassed() const override;
    bool setBypass(bool bypass) override;
    bool isComputing() const override;
    bool isMuted() const override;
    bool setMute(bool mute) override;
    bool isDimmed() const override;
    bool setDim(bool dim) override;
    float volume() const override;
    float displayVolume() const override;
    void volumeText(std::string& text) const override;
    void formatVolume(std::string& text, float volume) const override;
    float volumeMaxDisplay() const override;
    // A volume that is not a number sends nothing.
    bool setVolume(float volume) override;
    PresetTable presets() const override;
    int currentPreset(std::string& name) const override;
    bool loadPreset(int preset) override;
    bool hasProfiles() const override;
    ProfileTable profiles() const override;
    int currentProfile(std::string& name) const override;
    bool setProfile(int profile) override;
    bool setFrontSolo(bool on) override;
    bool isFrontSolo() const override;
    bool setSurroundSolo(bool on) override;
    bool isSurroundSolo() const override;
    bool setHeightSolo(bool on) override;
    bool isHeightSolo() const override;
    bool setSubSolo(bool on) override;
    bool isSubSolo() const override;
    bool isBassManagementEnabled() const override;
    bool setBassManagement(int enabled) override;
    bool hasSpeakerFunctions() const override;
    bool speakerFunctionsAvailable() const override;
    SpeakerFunctionState speakerFunction() const override;
    bool setSpeakerFunctionMode(int mode) override;
    bool setSpeakerFunctionChannels(std::uint64_t channels) override;
    bool hasDownmixes() const override;
    DownmixList downmixes() const override;
    bool setDownmix(const std::string& name) override;
    bool isDRCEnabled() const override;
    bool setDRC(int enabled) override;
    MonitoringAudioStatus decoderStatus() const override;
    int listeningFormat() const override;
    bool setListeningFormat(int symbol) override;
    void codecLabel(std::string& label) const override;
    void upmixerLabel(std::string& label) const override;

    // Copies of the rest of the state, for the owner and tests.
    std::map<int, std::string> sources() const;
    std::map<int, Speaker> speakers() const;
    int source() const;
    std::uint64_t speakerFunctionMask() const;
    int samplingRate() const;
    bool syncStatus() const;
    bool syncMaster() const;
    int remappingMode() const;
    int optimizationBits() const;
    std::string ipAddress() const;
    std::string netmask() const;
    bool linkUp() const;
    bool serviceLinkUp() const;
    bool dhcpDiffers() const;

protected:
    // Applies one decoded line (rows of the state-line table). Returns true for an IDENTS line.
    bool applyStateLine(const TelnetStateLine& line);
    // The state a full-state request starts from (presets and idents are kept).
    void resetForFullState();
    void setIdentity(int srpid, const std::string& version);
    float currentVolume() const;

private:
    using Outbox = std::vector<std::function<void()>>;

    enum class Group { Front = 1, Surround = 2, Height = 4, Sub = 8 };

    float displayOf(float volume) const; // lock held
    // The display volume's text with its unit; the unit alone for an unknown volume. Lock held.
    std::string textOf(float volume) const;
    void queueVolume(Outbox& out);       // lock held
    void queueCurrentPreset(Outbox& out);
    void queueCurrentProfile(Outbox& out);
    void queueAudioStatus(Outbox& out);
    void queueSpeakerFunction(Outbox& out);
    void completeList(Outbox& out);
    bool isGroupSolo(Group group) const;
    bool setGroupSolo(Group group, bool on);
    bool sendSpeakerFunction(std::uint64_t mask, bool modeFlag);
    static void post(Outbox& out);

    mutable std::mutex _mutex;
    float _volume = 0.0f;
    float _displayVolume = 0.0f;
    float _volumeOffset;
    float _presetOutputVolume;
    bool _weighted = false;
    bool _dim = false;
    bool _mute = false;
    bool _bypass = false;
    PresetTable _presets;
    ProfileTable _profiles;
    std::map<int, std::string> _sources;
    std::map<int, Speaker> _speakers;
    bool _modeFlag = false; // set: mute, clear: solo
    SpeakerFunctionState _speakerFunction;
    DownmixList _downmixes;
    int _currentProfile = -1;
    int _currentPreset = -1;
    int _source = -1;
    std::uint64_t _speakerFunctionMask = 0; // bit i: speaker number i
    bool _drc = false;
    bool _bassManagement = false;
    int _samplingRate = 0;
    bool _syncStatus = false;
    bool _syncMaster = false;
    bool _processingStopped = false;
    int _remappingMode = 0;
    int _optimizationBits = 0xF;
    int _srpid = 0;
    std::string _version;
    std::vector<std::string> _idents;
    std::string _ipAddress;
    std::string _netmask;
    bool _linkUp = false;
    bool _serviceLinkUp = false;
    bool _dhcpDiffers = false;
    // Lists completed since their clear line; an "OK" line closes the first of them.
    bool _presetsChanged = false;
    bool _profilesChanged = false;
    bool _sourcesChanged = false;
    bool _speakersChanged = false;
    bool _downmixesChanged = false;
    const MonitoringAudioStatus _decoderStatus{true, "", -1, 0.0f, false};
};

} // namespace Sorvane::Communication::Telnet
