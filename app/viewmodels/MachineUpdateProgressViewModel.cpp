/*
 * Turns one unit's update properties into the state of a progress sheet. The state is computed
 * once on construction, then again at each change of a followed property, and published only when
 * it differs.
 */
#include "viewmodels/MachineUpdateProgressViewModel.h"

#include <algorithm>
#include <cmath>

namespace Sorvane::App {

// machine is declared before state, so it is already set when stateOf reads it.
MachineUpdateProgressViewModel::MachineUpdateProgressViewModel(ISorvaneServiceProxy& service, MachinePtr unit)
    : sorvaneService(service), machine(std::move(unit)), state(this, stateOf(*machine))
{
    auto refreshOn = [this](auto& property) { property.onChange([this](const auto&) { refresh(); }).store(cancellables_); };
    refreshOn(machine->updatesMessage);
    refreshOn(machine->updatesProgress);
    refreshOn(machine->softwareUpdateProgress);
    refreshOn(machine->isSoftwareUpdateInProgress);
    refreshOn(machine->isUpdatesCancellable);
}

void MachineUpdateProgressViewModel::refresh()
{
    auto next = stateOf(*machine);
    if (!(next == state.get()))
        state.set(std::move(next));
}

void MachineUpdateProgressViewModel::cancel()
{
    sorvaneService.cancelUpdates(machine);
}

ProgressSheetState MachineUpdateProgressViewModel::stateOf(const Machine& machine)
{
    ProgressSheetState sheet;
    sheet.message = machine.updatesMessage.get();
    bool running = machine.isSoftwareUpdateInProgress.get();
    float software = machine.softwareUpdateProgress.get();
    // A NaN counts as "not 0", as any comparison with it is false.
    double value = 0.0;
    // While nothing runs and the software progress is exactly 0, the bar stays at 0 whatever
    // updatesProgress holds.
    if (running || !(software == 0.0f))
        value = machine.updatesProgress.get();
    // -1 or NaN gives no value, 1.5 gives 1. The NaN test is needed because NaN < 0.0 is false.
    if (std::isnan(value) || value < 0.0)
        sheet.progress = std::nullopt;
    else
        sheet.progress = std::min(value, 1.0);
    sheet.showsCancel = running;
    sheet.cancelEnabled = running && machine.isUpdatesCancellable.get();
    sheet.showsClose = !running;
    return sheet;
}

} // namespace Sorvane::App
