/*
 * Raises and lowers the flag behind the update sheet as units come, report updates and go.
 */
#include "viewmodels/MainViewModel.h"

#include "bridge/SorvaneServiceProxy.h"

namespace Sorvane::App {

MainViewModel::MainViewModel(ISorvaneServiceProxy& service, Platform::Published<bool>& showingNetworkConnexion)
    : showingNetworkConnexion(showingNetworkConnexion), sorvaneService(service)
{
    if (dynamic_cast<SorvaneServiceProxy*>(&service) == nullptr)
        return;
    service.connectedWith()
        .subscribe([this](const MachinePtr& machine) {
            subscribe(machine);
            // Disconnection arrives as the placeholder unit, recognised by its id.
            if (machine->id == Machine::noMachine()->id)
                updateInProgress.set(false);
        })
        .store(cancellables_);
}

void MainViewModel::subscribe(const MachinePtr& machine)
{
    cancellables_machine_.clear();
    machine->isSoftwareUpdateInProgress
        .subscribe([this](bool inProgress) {
            // Only raises the flag: an update that ends leaves the sheet up until it is dismissed
            // or the unit disconnects.
            if (inProgress && !updateInProgress.get())
                updateInProgress.set(true);
        })
        .store(cancellables_machine_);
}

} // namespace Sorvane::App
