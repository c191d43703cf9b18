#pragma once

#include "hardware/EuControlSwitch.h"
#include "hardware/EuControlSwitchArray.h"
#include "hardware/EuMonitorSorvane.h"

#include "monitoring/MonitoringRecords.h"

#include <array>
#include <cstdint>

namespace Sorvane::Notification {
class MonitoringDRCEnableChangeNotification;
class MonitoringDownmixAvailableChangeNotification;
class MonitoringDownmixCurrentChangeNotification;
} // namespace Sorvane::Notification

namespace Sorvane::Communication::Hardware::EuCon {

// The monitor's "Folddowns" array: one switch per selectable downmix of the unit (the first seven entries of its
// list at most) and a last switch for DRC. Uses the plain client interface only, so telnet units get it too.
//
// Threads: everything runs with the processor's mutex held (the notification handlers through the update queue).
class EuMonitorFoldowns : public virtual EuMonitorSorvane {
public:
    static constexpr int kMaxNumMonitorFolddown = 8;
    // The downmix uid that selects none.
    static constexpr const char* kNoDownmix = "UID('00000000-0000-0000-0000-000000000000')";

protected:
    EuMonitorFoldowns(EuProcessor& processor, const EuConContext& context);
    ~EuMonitorFoldowns() override = default;

    void observeFoldowns();
    void InitializeFoldowns();
    void UpdateProcessorFoldowns();

    void InitControlRoomFolddown();
    void UpdateDrc(bool enabled);
    void UpdateFolddownCurrent(const Monitoring::DownmixList& state);
    void SurfSetFolddown(EuPrimitiveControl pressed, int valueIndex, int switchIndex);

private:
    void onDrc(const Poco::AutoPtr<Notification::MonitoringDRCEnableChangeNotification>&);
    void onDownmixAvailable(const Poco::AutoPtr<Notification::MonitoringDownmixAvailableChangeNotification>&);
    void onDownmixCurrent(const Poco::AutoPtr<Notification::MonitoringDownmixCurrentChangeNotification>&);

    std::uint32_t _numFoldownSwitches = 0;
    EuControlSwitchArray _folddownArray;
    std::array<EuControlSwitch, kMaxNumMonitorFolddown> _folddownSwitches;
    std::array<int, kMaxNumMonitorFolddown> _folddownIndexes{};
};

} // namespace Sorvane::Communication::Hardware::EuCon
