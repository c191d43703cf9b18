#pragma once

#include "hardware/EuControlKnob.h"
#include "hardware/EuControlSwitch.h"
#include "hardware/EuControlSwitchArray.h"
#include "hardware/EuEntitySwitch.h"
#include "hardware/EuMonitorSorvane.h"

#include "monitoring/MonitoringRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sorvane::Notification {
class MonitoringPhoneVolumeChangeNotification;
class MonitoringSelectedPhoneSourceChangeNotification;
class MonitoringPhoneMuteChangeNotification;
class MonitoringSelectedMainSourceChangeNotification;
class MonitoringMainSourceSelectModeChangeNotification;
class MonitoringSetupSourcesChangeNotification;
class MonitoringSetupOutputsChangeNotification;
class MonitoringOutputAvidChangeNotification;
class MonitoringOutputAvidSourcesSelectionChangeNotification;
class MonitoringOutputAvidGainChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Communication::Hardware::EuCon {

// The monitor's entities: the Control Room source selector, three cue-output buses (MonA, MonB, MonC) and the
// headphones bus, each with a level knob and a source selector, the main-source selection mode and the phones
// mute. Sources and outputs need the advanced client; without one only the fixed controls exist and the surface
// handlers do nothing. A bus knob's position n stands for n - 88 dB.
//
// Threads: everything runs with the processor's mutex held (the notification handlers through the update queue).
class EuMonitorEntities : public virtual EuMonitorSorvane {
public:
    static constexpr int kNumMonitorBuses = 4;

protected:
    EuMonitorEntities(EuProcessor& processor, const EuConContext& context);
    ~EuMonitorEntities() override = default;

    void observeEntities();
    void InitializeEntities();
    void UpdateProcessorEntities();

    void InitSources();
    void UpdateControlRoomSources(const std::vector<Monitoring::MonitoringEntity>& selection);
    void UpdatePhoneSource(int source);
    void UpdatePhoneVolume(const std::string& text, float level);
    void UpdatePhoneMute(bool muted);
    void UpdateMainSourceSelectMode(int mode);
    void UpdateOutputAvid(const std::vector<Monitoring::MonitoringOutput>& cueOutputs);
    void UpdateOutputAvidGain(int index, const std::string& text, float level);

    // Surface to unit.
    void SurfSetMonitor(int bus, EuValueRecord& reply);
    void SurfSetMonitorSource(int bus, EuPrimitiveControl pressed, int valueIndex, int switchIndex);
    void SurfSetControlRoomSource(EuPrimitiveControl pressed, int valueIndex, int switchIndex);
    void SurfSetMainSourceSelectMode(EuPrimitiveControl pressed, int valueIndex);
    void SurfSetPhonesMute(EuPrimitiveControl pressed, int valueIndex);

private:
    using EntitySwitches = std::vector<std::unique_ptr<EuEntitySwitch>>;

    void onPhoneVolume(const Poco::AutoPtr<Notification::MonitoringPhoneVolumeChangeNotification>&);
    void onPhoneSource(const Poco::AutoPtr<Notification::MonitoringSelectedPhoneSourceChangeNotification>&);
    void onPhoneMute(const Poco::AutoPtr<Notification::MonitoringPhoneMuteChangeNotification>&);
    void onMainSources(const Poco::AutoPtr<Notification::MonitoringSelectedMainSourceChangeNotification>&);
    void onSelectMode(const Poco::AutoPtr<Notification::MonitoringMainSourceSelectModeChangeNotification>&);
    void onSources(const Poco::AutoPtr<Notification::MonitoringSetupSourcesChangeNotification>&);
    void onOutputs(const Poco::AutoPtr<Notification::MonitoringSetupOutputsChangeNotification>&);
    void onCueOutputs(const Poco::AutoPtr<Notification::MonitoringOutputAvidChangeNotification>&);
    void onCueSelection(const Poco::AutoPtr<Notification::MonitoringOutputAvidSourcesSelectionChangeNotification>&);
    void onCueGain(const Poco::AutoPtr<Notification::MonitoringOutputAvidGainChangeNotification>&);

    // Makes an entity switch in an array and appends it to the list that owns it.
    EuEntitySwitch& addEntity(EuControlSwitchArray& array, EntitySwitches& list, const std::string& name,
                              const std::string& persistenceId, int sourceId);
    void clearEntities(EuControlSwitchArray& array, EntitySwitches& list);
    // The list's switch that a press was for; null when there is none (any more).
    EuEntitySwitch* pressedEntity(const EntitySwitches& list, const EuPrimitiveControl& pressed,
                                  int switchIndex) const;
    // Whether a selection entry names a source of the list the switches were built from (else an output).
    bool isSource(const Monitoring::MonitoringEntity& entry) const;

    EuControlSwitch _mainSourceModeSwitch;
    EuControlSwitchArray _controlRoomSourceArray;
    EntitySwitches _controlRoomEntities;
    std::array<bool, kNumMonitorBuses> _busPresent{};
    std::array<EuControlKnob, kNumMonitorBuses> _busLevelKnobs;
    std::array<EuControlSwitchArray, kNumMonitorBuses> _busSourceArrays;
    std::array<EntitySwitches, kNumMonitorBuses> _busEntities;
    EuControlSwitch _phonesMuteSwitch;
    // "Never" until the first press or turn, so that nothing is held back at the start.
    std::int64_t _lastSourcePress;
    std::int64_t _lastGainSet;
    bool _intercancelDetected = false;
    // The uid of each source by its position, as the switches were built.
    std::map<int, std::string> _sourceUids;
};

} // namespace Sorvane::Communication::Hardware::EuCon
