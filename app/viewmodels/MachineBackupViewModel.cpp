/*
 * Mirrors the connected unit's backup properties into one sheet state. The constructor follows the
 * proxy's current unit; a change of unit replaces the per-unit subscriptions, and a change of a
 * property rebuilds the state.
 */
#include "viewmodels/MachineBackupViewModel.h"

#include <algorithm>
#include <cmath>

namespace Sorvane::App {

MachineBackupViewModel::MachineBackupViewModel(ISorvaneServiceProxy& service)
    : sorvaneService(service), state(this, BackupSheetState{})
{
    service.connectedWith().subscribe([this](const MachinePtr& machine) { follow(machine); }).store(cancellables_);
}

void MachineBackupViewModel::follow(const MachinePtr& machine)
{
    // Dropped first, so a unit left behind can no longer trigger a refresh.
    cancellables_machine_.clear();
    auto refreshOn = [this](auto& property) {
        property.onChange([this](const auto&) { refresh(); }).store(cancellables_machine_);
    };
    refreshOn(machine->backupMessage);
    refreshOn(machine->backupProgress);
    refreshOn(machine->isBackuping);
    refresh();
}

void MachineBackupViewModel::refresh()
{
    const Machine& machine = *sorvaneService.connectedWith().get();
    BackupSheetState next;
    next.message = machine.backupMessage.get();
    float progress = machine.backupProgress.get();
    // std::clamp would let a NaN through, hence the test before it; 1.2 becomes 1.
    next.progress = std::isnan(progress) ? 0.0 : std::clamp(static_cast<double>(progress), 0.0, 1.0);
    next.running = machine.isBackuping.get();
    if (!(next == state.get()))
        state.set(std::move(next));
}

} // namespace Sorvane::App
