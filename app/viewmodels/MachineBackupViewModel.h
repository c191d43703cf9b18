#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <string>

namespace Sorvane::App {

// What the backup sheet shows of the connected unit's backup.
struct BackupSheetState {
    std::string message;
    double progress = 0.0;  // 0 to 1
    bool running = false;

    bool operator==(const BackupSheetState&) const = default;
};

// The backup sheet's model: follows the connected unit's backup message and progress. Main thread only.
class MachineBackupViewModel : public Platform::ObservableObject {
public:
    explicit MachineBackupViewModel(ISorvaneServiceProxy& sorvaneService);

    ISorvaneServiceProxy& sorvaneService;
    Platform::Published<BackupSheetState> state;

private:
    void follow(const MachinePtr& machine);
    void refresh();

    Platform::Cancellables cancellables_;
    Platform::Cancellables cancellables_machine_;
};

} // namespace Sorvane::App
