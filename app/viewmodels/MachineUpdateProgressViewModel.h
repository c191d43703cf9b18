#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <optional>
#include <string>

namespace Sorvane::App {

// What the progress sheet shows of a unit's running update.
struct ProgressSheetState {
    std::string message;
    // 0 to 1; none: the progress cannot be measured (an indeterminate, moving bar).
    std::optional<double> progress;
    bool showsCancel = false;
    bool cancelEnabled = false;
    bool showsClose = true;

    bool operator==(const ProgressSheetState&) const = default;
};

// The progress sheet's model, made for the unit shown each time the sheet opens. It follows that unit and
// publishes what the sheet shows. Main thread only.
class MachineUpdateProgressViewModel : public Platform::ObservableObject {
public:
    MachineUpdateProgressViewModel(ISorvaneServiceProxy& sorvaneService, MachinePtr machine);

    ISorvaneServiceProxy& sorvaneService;
    const MachinePtr machine;
    Platform::Published<ProgressSheetState> state;

    // "Cancel": asks the proxy to cancel the unit's updates; the sheet stays up.
    void cancel();

    // The sheet for a unit's update state: the bar follows the general update progress while the update runs
    // (or has left a progress behind); a value below 0 or not a number cannot be measured.
    static ProgressSheetState stateOf(const Machine& machine);

private:
    void refresh();
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
