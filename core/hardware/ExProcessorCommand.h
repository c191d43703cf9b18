#pragma once

#include "hardware/EuControlSwitchArray.h"
#include "hardware/EuMonitorSorvane.h"
#include "hardware/EuPresetSwitch.h"
#include "hardware/EuProcessor.h"

#include <array>
#include <memory>
#include <vector>

namespace Sorvane::Notification {
class MonitoringPresetsChangeNotification;
class MonitoringProfilesChangeNotification;
class MonitoringSnaphotChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Communication::Hardware::EuCon {

// The processor of key commands: switch arrays that load a preset, a profile or a snapshot of the unit, and an
// array of monitoring switches that each toggle one function through the current monitoring client.
//
// Threads: Initialize, UpdateProcessor and the surface callback take the processor's mutex; the list notifications
// rebuild the arrays on the update queue.
class ExProcessorCommand : public EuProcessor, public EuMonitorSorvane {
public:
    enum Array : int { Presets = 0, Profiles = 1, Snapshots = 2, Monitoring = 3 };
    enum Toggle : int {
        BassManagement, Mute, Dim, Bypass, NextSpeakerSet, Talkback1, Talkback2, AesInsert, AflPflSource,
        SoloFront, SoloSurround, SoloHeight, ToggleCount
    };

    using EuProcessor::library;

    explicit ExProcessorCommand(const EuConContext& context);
    ~ExProcessorCommand() override;

    // Registers the arrays the current client offers and fills the monitoring array.
    void Initialize() override;
    // Rebuilds the preset, profile and snapshot switches from the client's lists.
    void UpdateProcessor() override;

protected:
    void onPrimitive(int action, int control, std::uint16_t value, EuValueRecord& record) override;

private:
    void onPresets(const Poco::AutoPtr<Notification::MonitoringPresetsChangeNotification>&);
    void onProfiles(const Poco::AutoPtr<Notification::MonitoringProfilesChangeNotification>&);
    void onSnapshots(const Poco::AutoPtr<Notification::MonitoringSnaphotChangeNotification>&);

    void loadConfiguration(int array, int switchIndex);
    void toggle(int switchIndex);

    std::array<EuControlSwitchArray, 4> _arrays;
    std::array<std::vector<std::unique_ptr<EuPresetSwitch>>, 3> _configurationSwitches;
    std::array<EuPresetSwitch, ToggleCount> _toggles;
};

} // namespace Sorvane::Communication::Hardware::EuCon
