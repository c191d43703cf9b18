#pragma once

#include "hardware/EuControlKnob.h"
#include "hardware/EuControlSwitch.h"
#include "hardware/EuControlSwitchArray.h"
#include "hardware/EuMonitorSorvane.h"

#include "monitoring/MonitoringRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace Sorvane::Notification {
class MonitoringMuteChangeNotification;
class MonitoringDimChangeNotification;
class MonitoringVolumeChangeNotification;
class MonitoringDimLevelChangeNotification;
class MonitoringTalkbackLevelChangeNotification;
class MonitoringTalkbackChangeNotification;
class MonitoringListenbackChangeNotification;
class MonitoringListenbackLevelChangeNotification;
class MonitoringSelectedSpeakerSetChangeNotification;
class MonitoringSpeakerSetAvidChangeNotification;
class MonitoringSpeakerFunctionChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Communication::Hardware::EuCon {

// The monitor's main controls: the Control Room volume knob, mute and dim, the dim level, talkback and listenback,
// three speaker targets and "Active Speakers", one switch per channel of the unit's layout. Knob positions run
// 0 to 100 and stand for volume n - 80, dim level n - 100, talkback and listenback level n - 76 dB.
//
// Threads: everything runs with the processor's mutex held (the notification handlers through the update queue).
class EuMonitorBasics : public virtual EuMonitorSorvane {
public:
    static constexpr int kMaxNumSpeakersMembers = 52;

protected:
    EuMonitorBasics(EuProcessor& processor, const EuConContext& context);
    ~EuMonitorBasics() override = default;

    void observeBasics();
    void InitializeBasics();
    void UpdateProcessorBasics();

    // Surface to unit. A text request answers in the reply; a press gets the primitive that changed and the
    // reported value index.
    void SurfSetVolume(EuValueRecord& reply);
    void SurfSetDimLevel(EuValueRecord& reply);
    void SurfSetTalkbackLevel(EuValueRecord& reply);
    void SurfSetListenbackLevel(EuValueRecord& reply);
    void SurfSetMute(EuPrimitiveControl pressed, int valueIndex);
    void SurfSetDim(EuPrimitiveControl pressed, int valueIndex);
    void SurfSetTalkback(EuPrimitiveControl pressed, int valueIndex);
    void SurfSetListenback(EuPrimitiveControl pressed, int valueIndex);
    void SurfSetSpeakerTarget(int controlId, EuPrimitiveControl pressed, int valueIndex);
    void SurfSetSpeakerFunctions(EuPrimitiveControl pressed, int valueIndex);

    // Unit to surface.
    void UpdateMute(bool muted);
    void UpdateDim(bool dimmed);
    void UpdateTalkback(bool active);
    void UpdateListenback(bool active);
    void UpdateVolume(const std::string& text, float level);
    void UpdateDimLevel(const std::string& text, float level);
    void UpdateTalkbackLevel(const std::string& text, float level);
    void UpdateListenbackLevel(const std::string& text, float level);
    void UpdateSpeakerSetAvid(int target);
    void UpdateSpeakerFunction(const Monitoring::SpeakerFunctionState& state);
    void InitSpeakersFunctionsElements();

private:
    void onMute(const Poco::AutoPtr<Notification::MonitoringMuteChangeNotification>&);
    void onDim(const Poco::AutoPtr<Notification::MonitoringDimChangeNotification>&);
    void onVolume(const Poco::AutoPtr<Notification::MonitoringVolumeChangeNotification>&);
    void onDimLevel(const Poco::AutoPtr<Notification::MonitoringDimLevelChangeNotification>&);
    void onTalkbackLevel(const Poco::AutoPtr<Notification::MonitoringTalkbackLevelChangeNotification>&);
    void onTalkback(const Poco::AutoPtr<Notification::MonitoringTalkbackChangeNotification>&);
    void onListenback(const Poco::AutoPtr<Notification::MonitoringListenbackChangeNotification>&);
    void onListenbackLevel(const Poco::AutoPtr<Notification::MonitoringListenbackLevelChangeNotification>&);
    void onSelectedSpeakerSet(const Poco::AutoPtr<Notification::MonitoringSelectedSpeakerSetChangeNotification>&);
    void onSpeakerSetAvid(const Poco::AutoPtr<Notification::MonitoringSpeakerSetAvidChangeNotification>&);
    void onSpeakerFunction(const Poco::AutoPtr<Notification::MonitoringSpeakerFunctionChangeNotification>&);

    // Rebuilds the speaker switches for an available-channel mask, unless they were built for it.
    void buildSpeakerSwitches(std::uint64_t available);
    void answerLevel(EuValueRecord& reply, float level);

    EuControlKnob _volumeKnob;
    EuControlSwitch _muteSwitch;
    EuControlSwitch _dimSwitch;
    EuControlKnob _dimLevelKnob;
    EuControlSwitch _talkbackSwitch;
    EuControlKnob _talkbackLevelKnob;
    EuControlSwitch _listenbackSwitch;
    EuControlKnob _listenbackLevelKnob;
    // Targets 1, 2 and 3: controls 9, 11 and 10.
    std::array<EuControlSwitch, 3> _speakerTargetSwitches;
    std::uint32_t mNumSpeakerFunctionSwitches = 0;
    std::uint64_t _speakerChannelMask = 0;
    std::uint64_t _speakerSelectionMask = 0;
    EuControlSwitchArray _speakersArray;
    std::array<EuControlSwitch, kMaxNumSpeakersMembers> _speakerSwitches;
    std::array<int, kMaxNumSpeakersMembers> _speakerIndexes{};
    std::int64_t _lastSpeakerPress;
    bool _speakerIntercancelDetected = false;
};

} // namespace Sorvane::Communication::Hardware::EuCon
