#pragma once

#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringRecords.h"
#include "unit/Version.h"
#include "ogf/IPublishNotifyer.h"
#include "ogf/OgfObject.h"
#include "ogf/OgfRoot.h"

#include <Poco/Any.h>
#include <Poco/AutoPtr.h>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Communication::Persistance {

using Sorvane::Communication::Monitoring::MonitoringEntity;
using Sorvane::Communication::Monitoring::MonitoringOutput;

// The monitoring client of the WebSocket connection mode, without its socket: a mirror of the unit's object tree,
// one handler per path it follows, and the monitoring interface answered from the mirror and by writes.
//
// Threads: publications are merged and dispatched on the connection's reactor thread; getters and setters come
// from any thread. One recursive lock guards the mirror and every member; it is held while a publication is merged
// and its handlers post, and never while a request waits for its reply.
class PersistanceMonitoringClient : public Sorvane::Communication::Monitoring::AbstractAdvancedMonitoringClient,
                                    public IPublishNotifyer {
public:
    using Object = Poco::AutoPtr<OgfObject>;
    using Handler = void (PersistanceMonitoringClient::*)(const Object&);
    // Reads only the changed elements of a list; false when the whole list must be read by the handler.
    using ElementsHandler = bool (PersistanceMonitoringClient::*)(const Object&, const PublicationChanges&);

    struct PersistanceSubscription {
        std::string path;
        Handler handler = nullptr;
        bool subscribe = false;
        bool monitoring = false;
        ElementsHandler elements = nullptr;
    };

    PersistanceMonitoringClient();
    ~PersistanceMonitoringClient() override;

    void onPublication(int id, Poco::AutoPtr<OgfObject> object) override;
    void onPublicationChanges(int id, Poco::AutoPtr<OgfObject> object, const PublicationChanges& changes) override;
    // Sends a new value for a path; this class has no connection and sends nothing.
    virtual bool write(const std::string& path, const Object& value);

    void registerSubscriptions();
    // bool, int, unsigned (symbol id), float, double, std::string, const char* or std::vector<int>.
    bool setValue(const std::string& path, const Poco::Any& value);

    // A copy of the subscription table, for the connection's SUB and UNSUB walks.
    std::map<int, PersistanceSubscription> subscriptionTable() const;
    // Merges a received value into the mirror and runs the handlers of what changed.
    bool mergePublication(const Object& value, const std::string& path);
    void clearMirror();
    // Whether the mirror holds, at the path, a node that compares equal to `value`.
    bool mirrorHolds(const std::string& path, const OgfObject& value) const;

    // --- AbstractMonitoringClient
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
    bool setVolume(float volume) override;

    Monitoring::PresetTable presets() const override;
    int currentPreset(std::string& name) const override;
    bool loadPreset(int preset) override;
    bool hasProfiles() const override;
    Monitoring::ProfileTable profiles() const override;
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
    Monitoring::SpeakerFunctionState speakerFunction() const override;
    bool setSpeakerFunctionMode(int mode) override;
    bool setSpeakerFunctionChannels(std::uint64_t channels) override;

    bool hasDownmixes() const override;
    Monitoring::DownmixList downmixes() const override;
    bool setDownmix(const std::string& uid) override;

    bool isDRCEnabled() const override;
    bool setDRC(int enabled) override;

    Monitoring::MonitoringAudioStatus decoderStatus() const override;
    int listeningFormat() const override;
    bool setListeningFormat(int symbol) override;
    void codecLabel(std::string& label) const override;
    void upmixerLabel(std::string& label) const override;

    // --- AbstractAdvancedMonitoringClient
    bool hasTalkback() const override;
    bool isTalkbackActive() const override;
    bool setTalkback(bool on) override;
    float talkbackInputLevel() const override;
    float talkbackInputLevelText(std::string& text) const override;
    bool setTalkbackInputLevel(float level) override;
    bool isTalkback2Active() const override;
    bool setTalkback2(bool on) override;
    float talkback2InputLevel() const override;
    float talkback2InputLevelText(std::string& text) const override;
    bool setTalkback2InputLevel(float level) override;

    bool isListenbackEnabled() const override;
    bool isListenbackAvailable() const override;
    bool applyListenback() override;
    float listenbackInputLevel() const override;
    float listenbackInputLevelText(std::string& text) const override;
    bool setListenbackInputLevel(float level) override;
    bool isListenback2Available() const override;
    bool applyListenback2() override;
    float listenback2InputLevel() const override;
    float listenback2InputLevelText(std::string& text) const override;
    bool setListenback2InputLevel(float level) override;

    float dimLevel() const override;
    float dimLevelText(std::string& text) const override;
    bool setDimLevel(float level) override;
    bool recallVolume() override;

    bool hasMonitoringPresets() const override;
    Monitoring::PresetTable monitoringPresets() const override;
    int currentMonitoringPreset(std::string& name) const override;
    bool loadMonitoringPreset(int preset) override;

    std::vector<MonitoringEntity> destinations() const override;
    std::optional<MonitoringEntity> mainDestination() const override;
    bool setMainDestination(int position) override;
    bool setAvidSelectMainMonitor(int target) override;
    int avidSelectMainMonitor() const override;
    bool nextSpeakerSet() override;

    std::vector<MonitoringEntity> sources() const override;
    bool isSumSourceSelectMode() const override;
    bool setSourceSelectMode(int mode) override;
    std::optional<MonitoringEntity> mainSource() const override;
    bool setMainSource(unsigned position) override;
    std::vector<MonitoringEntity> mainSumSources() const override;
    std::vector<MonitoringEntity> selectedMainSources() const override;
    bool listenbackInput(int& input) const override;
    bool listenback2Input(int& input) const override;

    bool setAflInput(bool on) override;
    bool isAflInput() const override;
    bool setAltInput(bool on) override;
    bool isAltInput() const override;

    std::vector<MonitoringOutput> outputs() const override;
    bool isOutputEnabled(int position) const override;
    bool setTalkbackTarget(int destination, bool on) override;
    bool setTalkback2Target(int destination, bool on) override;
    bool setDestinationPatch(int destination, int source) override;
    bool setDestinationPatch(int destination, const std::vector<int>& sources) override;

    bool setCueOutputSource(int cueIndex, int source, bool select) override;
    bool setDestinationLevel(int cueIndex, float level) override;
    float destinationLevelText(int cueIndex, std::string& text) const override;
    std::vector<MonitoringOutput> cueOutputs() const override;
    void reserved() override;

    bool hasPhone() const override;
    float phoneLevelText(std::string& text) const override;
    bool setPhoneLevel(float level) override;
    int phoneSource() const override;
    bool setPhoneSource(int source) override;
    bool isPhoneMuted() const override;
    bool setPhoneMute(bool mute) override;

    bool isMonitoringBasedMachine() const override;
    bool hasMonitoringSection() const override;
    bool hasSpeakerSets() const override;

    // The display text of the current volume: "%.1f dB", "%.1f dB C" or "%.1f" by the offset mode.
    std::string formatVolumeText() const;

protected:
    // The lock every reader and the merging thread take.
    std::recursive_mutex& stateMutex() const { return _mutex; }
    // The mirror's node at the path as a borrowed handle (a handle without node when absent). Lock held.
    Object mirror(const std::string& path) const;

    // Filled by the connection when it has read the unit's identification.
    void setIdentification(bool monitoringBased, bool homeCinema, int srpid, const std::string& release,
                           const std::vector<std::string>& idents, const std::string& systemRelease,
                           const std::string& systemType);
    void resetCurrentSelections();
    bool monitoringBased() const;

private:
    void addSubscription(const std::string& path, Handler handler, bool subscribe, bool monitoring,
                         ElementsHandler elements = nullptr);
    // Runs the subscription's handler on the node, catching what it throws.
    void dispatch(const PersistanceSubscription& subscription, const Object& node,
                  const PublicationChanges* changes);

    // Publication handlers.
    void onPubNothing(const Object&) {}
    // Handlers that only post the value read, by the notification they post.
    template <class N>
    void onPubFlag(const Object& node);
    template <class N>
    void onPubNumber(const Object& node);
    template <class N>
    void onPubDbLevel(const Object& node);
    void onPubAudioStatus(const Object& node);
    void onPubCodecLabel(const Object& node);
    void onPubUpmixerLabel(const Object& node);
    void onPubListeningFormat(const Object& node);
    void onPubImaxEngaged(const Object& node);
    void onPubVolume(const Object& node);
    void onPubDim(const Object& node);
    void onPubVolumeOffset(const Object& node);
    void onPubPresets(const Object& node);
    void onPubCurrentPreset(const Object& node);
    void onPubMonitoringRemote(const Object& node);
    void onPubSources(const Object& node);
    void onPubDestinations(const Object& node);
    // A change inside some elements of a list whose length stayed: when no changed element becomes another entity
    // (or comes or goes), the lists stay the same and only the fields outside the entities' identity are taken.
    bool onSourceElements(const Object& list, const PublicationChanges& changes);
    bool onDestinationElements(const Object& list, const PublicationChanges& changes);
    // Whether a cue output follows the source returning to `mixbusPeer`, or the output at `position`.
    bool cueFollowsPeer(int mixbusPeer) const;
    bool cueAt(int position) const;
    void updateEntitiesRouting(const Object& node);
    void onPubMonitoringSpeakerFunctions(const Object& node);
    void onPubListenbackEnable(const Object& node);
    void onPubListenbackLevel(const Object& node);
    void onPubListenback2Enable(const Object& node);
    void onPubListenback2Level(const Object& node);
    void onPubMainDestination(const Object& node);
    void onPubSourceSelectMode(const Object& node);
    void onPubMainSource(const Object& node);
    void onPubPhoneSource(const Object& node);
    void onPubSpeakerSetAvid(const Object& node);
    void onPubDrc(const Object& node);
    void onPubDownmix(const Object& node);
    void onPubDownmixCurrent(const Object& node);
    void onPubSnapshots(const Object& node);
    void onPubCurrentSnapshot(const Object& node);
    void onPubMidiRemote(const Object& node);
    void onPubProfiles(const Object& node);
    void onPubCurrentProfile(const Object& node);

    void syncCueOutputs(bool force);
    void syncCueRouting(bool force);
    void syncCueGains(bool force);

    bool boolAt(const std::string& path, bool fallback = false) const;
    int intAt(const std::string& path, int fallback) const;
    double doubleAt(const std::string& path, double fallback) const;
    std::string stringAt(const std::string& path) const;
    unsigned symbolAt(const std::string& path, const char* fallback) const;
    float levelText(const std::string& path, double fallback, std::string& text) const;
    bool listenbackAvailable(const char* enablePath, const char* sourcePath) const;
    bool applyListenbackSource(const char* enablePath, const char* sourcePath);
    // The getters hand out copies; these point into the members and serve the reactor under the lock.
    // A volume as the unit's offset mode shows it: with one decimal, or in whole decibels.
    std::string volumeTextOf(double shown, bool wholeDecibels) const;
    const MonitoringEntity* mainDestinationEntry() const;
    const MonitoringEntity* mainSourceEntry() const;
    const MonitoringOutput* outputAt(int position) const;
    const MonitoringEntity* sourceAt(int position) const;

    mutable std::recursive_mutex _mutex;
    Poco::AutoPtr<OgfRoot> _pData;
    bool _monitoringBased = false;
    bool _homeCinema = false;
    std::vector<MonitoringEntity> _sources;
    std::vector<MonitoringEntity> _speakerSets;
    std::vector<MonitoringOutput> _outputs;
    // The lengths of the source and destination lists when last read whole; -1 before.
    int _sourceElements = -1;
    int _destinationElements = -1;
    std::vector<MonitoringOutput> _cueOutputs;
    Monitoring::SpeakerFunctionState _speakerFunction;
    Monitoring::DownmixList _downmixes;
    Monitoring::PresetTable _presets;
    int _currentPresetId = -1;
    std::string _currentPresetName;
    Monitoring::ProfileTable _profiles;
    int _currentProfileId = -1;
    std::string _currentProfileName;
    Monitoring::PresetTable _snapshots;
    std::string _currentSnapshotName;
    int _currentSnapshotId = -1;
    Monitoring::MonitoringAudioStatus _audioStatus;
    int _srpid = 0;
    Sorvane::Communication::Network::Version _version;
    std::vector<std::string> _idents;
    std::map<int, PersistanceSubscription> _subscriptions;
    std::string _systemType;
    std::string _systemRelease;
};

} // namespace Sorvane::Communication::Persistance
