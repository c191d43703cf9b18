/*
 * Gathers the proxy's and the connected machine's properties into one status value. Changes on
 * either side run refresh(), which has GatewayStatus::of work out the whole value and publishes it
 * if it differs; follow() moves the machine subscriptions over when the connected machine changes.
 */
#include "viewmodels/GatewayStatusViewModel.h"

namespace Sorvane::App {

GatewayStatus GatewayStatus::of(const Inputs& in)
{
    GatewayStatus status;
    status.message = in.message;
    // Progress goes on after the connection is made: connected but not initialised still shows it,
    // and it ends once isInitialized is true.
    status.showsProgress = in.isConnecting || (in.isConnected && !in.isInitialized);
    status.networkOn = in.isConnected;
    status.eucon = in.isEuConLoaded ? Tint::brandBlue : Tint::none;
    // Without MIDI the tint stays none, even if the remote network is connected; MIDI alone gives
    // statusSolo, both together brandBlue.
    if (in.isRemoteMIDIConnected)
        status.midi = in.isRemoteNetworkConnected ? Tint::brandBlue : Tint::statusSolo;
    return status;
}

GatewayStatusViewModel::GatewayStatusViewModel(ISorvaneServiceProxy& service)
    : sorvaneService(service), status(this, GatewayStatus{})
{
    auto refreshOn = [this](auto& property) { property.onChange([this](const auto&) { refresh(); }).store(cancellables_); };
    refreshOn(service.message());
    refreshOn(service.isEuConLoaded());
    refreshOn(service.isRemoteMIDIConnected());
    refreshOn(service.isRemoteNetworkConnected());
    service.connectedWith().subscribe([this](const MachinePtr& machine) { follow(machine); }).store(cancellables_);
}

void GatewayStatusViewModel::follow(const MachinePtr& machine)
{
    cancellables_machine_.clear();
    auto refreshOn = [this](auto& property) {
        property.onChange([this](const auto&) { refresh(); }).store(cancellables_machine_);
    };
    refreshOn(machine->isConnecting);
    refreshOn(machine->isConnected);
    refreshOn(machine->isInitialized);
    refresh();
}

void GatewayStatusViewModel::refresh()
{
    const MachinePtr& machine = sorvaneService.connectedWith().get();
    // The values fill Inputs by position, so their order must match its fields; two swapped bools
    // would still compile.
    GatewayStatus next = GatewayStatus::of({sorvaneService.message().get(), sorvaneService.isEuConLoaded().get(),
                                            sorvaneService.isRemoteMIDIConnected().get(),
                                            sorvaneService.isRemoteNetworkConnected().get(), machine->isConnecting.get(),
                                            machine->isConnected.get(), machine->isInitialized.get()});
    if (!(next == status.get()))
        status.set(std::move(next));
}

} // namespace Sorvane::App
