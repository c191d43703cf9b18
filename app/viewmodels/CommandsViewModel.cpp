/*
 * Turns the state of the service, the connected machine, the view flags and the preferences into
 * three published values: what is enabled, what the toggles show and the title of the cache item.
 * A watched change runs refresh(), which works out all three again and publishes those that
 * differ. A newly connected machine goes through follow(), which moves the per-machine
 * subscriptions over to it. Most actions test the last published enabled value, then call the
 * service or the window actions, or set view flags.
 */
#include "viewmodels/CommandsViewModel.h"

#include "viewmodels/VolumeGrid.h"

#include "model/Prefs.h"

#include "foundation/Strings.h"

namespace Sorvane::App {

CommandsViewModel::Enabled CommandsViewModel::enabledFor(const Inputs& in)
{
    Enabled e;
    e.newWindow = !in.showingSorvaneWindow;
    e.showRemoteCommand = in.isInitialized;
    e.showAudioMeters = in.isInitialized && in.audioMetersFeature;
    // Both features are required, so a unit that reports only one of them leaves the item
    // disabled.
    e.showProcessorControl = in.isInitialized && in.webPagesFeature && in.processorControlFeature;
    e.monitoring = in.isInitialized;
    // While a connection is being made, with isConnecting true and isConnected false, neither
    // connect nor disconnect is enabled.
    e.connect = !in.isConnected && !in.isConnecting;
    e.disconnect = in.isConnected;
    e.checkSoftwareUpdate = in.isInitialized;
    e.clearCache = in.cacheSize > 0;
    e.eucon = in.isEuConLibraryExist;
    e.machineBackup = in.isInitialized && !in.isBackuping;
    return e;
}

CommandsViewModel::CommandsViewModel(Dependencies d)
    : enabled(this, Enabled{}),
      toggles(this, Toggles{}),
      clearCacheTitle(this, d.strings.localized("Clear software update cache")),
      service_(d.service),
      prefs_(d.prefs),
      flags_(d.flags),
      windows_(d.windows),
      strings_(d.strings)
{
    auto refreshOn = [this](auto& property) { property.onChange([this](const auto&) { refresh(); }).store(cancellables_); };
    refreshOn(service_.cacheSize());
    refreshOn(service_.displayCacheSize());
    refreshOn(service_.isEuConLibraryExist());
    refreshOn(flags_.showingSorvaneWindow);
    refreshOn(flags_.showingRemoteCommandView);
    refreshOn(flags_.showingAudioMetersView);
    refreshOn(flags_.showingVNCView);
    refreshOn(prefs_.enableEuCon);
    // This one calls follow() instead of refresh(), because a new machine brings its own set of
    // properties to watch.
    service_.connectedWith().subscribe([this](const MachinePtr& machine) { follow(machine); }).store(cancellables_);
}

void CommandsViewModel::follow(const MachinePtr& machine)
{
    // The previous machine's subscriptions go first, so that its later changes no longer cause a
    // refresh and they do not pile up with each new machine. They have their own container because
    // clearing cancellables_ would also drop the constructor's subscriptions, including the one
    // that calls this method. The machine is dereferenced without a test, so connectedWith() has
    // to hold one.
    cancellables_machine_.clear();
    auto refreshOn = [this](auto& property) {
        property.onChange([this](const auto&) { refresh(); }).store(cancellables_machine_);
    };
    refreshOn(machine->isConnected);
    refreshOn(machine->isConnecting);
    refreshOn(machine->isInitialized);
    refreshOn(machine->isBackuping);
    refreshOn(machine->isMuted);
    refreshOn(machine->isDimed);
    refreshOn(machine->isTalkback);
    refreshOn(machine->isTalkback2);
    // The new machine's values may already differ from the old one's without any change being
    // signalled, so the published state is brought up to date here.
    refresh();
}

void CommandsViewModel::refresh()
{
    const MachinePtr& machine = service_.connectedWith().get();
    Inputs in;
    in.showingSorvaneWindow = flags_.showingSorvaneWindow.get();
    in.isConnected = machine->isConnected.get();
    in.isConnecting = machine->isConnecting.get();
    in.isInitialized = machine->isInitialized.get();
    in.isBackuping = machine->isBackuping.get();
    // The feature table matters only for an initialised unit; no need to ask the core otherwise.
    if (in.isInitialized) {
        in.audioMetersFeature = service_.hasMachineFeature(kFeatureAudioMeters, *machine);
        in.webPagesFeature = service_.hasMachineFeature(kFeatureWebPages, *machine);
        in.processorControlFeature = service_.hasMachineFeature(kFeatureProcessorControl, *machine);
    }
    in.cacheSize = service_.cacheSize().get();
    in.isEuConLibraryExist = service_.isEuConLibraryExist().get();
    Enabled next = enabledFor(in);
    if (!(next == enabled.get()))
        enabled.set(next);

    Toggles states;
    states.remoteCommand = flags_.showingRemoteCommandView.get();
    states.audioMeters = flags_.showingAudioMetersView.get();
    states.processorControl = flags_.showingVNCView.get();
    states.mute = machine->isMuted.get();
    states.dim = machine->isDimed.get();
    states.talk1 = machine->isTalkback.get();
    states.talk2 = machine->isTalkback2.get();
    states.eucon = prefs_.enableEuCon.get();
    if (!(states == toggles.get()))
        toggles.set(states);

    // A size of 0 gives the plain title; above 0 the display text fills the placeholder. The
    // constructor watches both the number and the display text, so the title is worked out again
    // whichever of them changes later.
    std::string title = in.cacheSize > 0
                            ? strings_.localized("Clear software update cache %@", {service_.displayCacheSize().get()})
                            : strings_.localized("Clear software update cache");
    if (title != clearCacheTitle.get())
        clearCacheTitle.set(std::move(title));
}

void CommandsViewModel::newWindow()
{
    if (enabled.get().newWindow)
        windows_.openWindow(AppWindow::main);
}

// The showing argument is the present state, not the wanted one: true closes the window, false
// opens it.
void CommandsViewModel::toggleWindow(bool showing, AppWindow window)
{
    // The toggle follows the window: its appearing and disappearing set the flag, not this.
    if (showing)
        windows_.closeWindow(window);
    else
        windows_.openWindow(window);
}

void CommandsViewModel::toggleRemoteCommand()
{
    if (enabled.get().showRemoteCommand)
        toggleWindow(flags_.showingRemoteCommandView.get(), AppWindow::remoteCommand);
}

void CommandsViewModel::toggleAudioMeters()
{
    if (enabled.get().showAudioMeters)
        toggleWindow(flags_.showingAudioMetersView.get(), AppWindow::meters);
}

void CommandsViewModel::toggleProcessorControl()
{
    if (enabled.get().showProcessorControl)
        toggleWindow(flags_.showingVNCView.get(), AppWindow::vnc);
}

void CommandsViewModel::toggleMute()
{
    // Sends the opposite of the machine's present state and changes nothing locally. The toggle
    // follows once the machine's isMuted changes and refresh() runs; dim and both talkbacks work
    // the same way.
    if (enabled.get().monitoring)
        service_.setMute(!service_.connectedWith().get()->isMuted.get());
}

void CommandsViewModel::toggleDim()
{
    if (enabled.get().monitoring)
        service_.setDim(!service_.connectedWith().get()->isDimed.get());
}

void CommandsViewModel::volumeUp()
{
    if (!enabled.get().monitoring)
        return;
    const Machine& machine = *service_.connectedWith().get();
    // The service receives the resulting level, not a step; it is worked out from the machine's
    // current volume and maximum.
    service_.setVolume(VolumeGrid::stepUp(machine.volume.get(), machine.maxVolume.get()));
}

void CommandsViewModel::volumeDown()
{
    if (!enabled.get().monitoring)
        return;
    const Machine& machine = *service_.connectedWith().get();
    service_.setVolume(VolumeGrid::stepDown(machine.volume.get(), machine.maxVolume.get()));
}

void CommandsViewModel::toggleTalk1()
{
    if (enabled.get().monitoring)
        service_.setTalkback(!service_.connectedWith().get()->isTalkback.get());
}

void CommandsViewModel::toggleTalk2()
{
    if (enabled.get().monitoring)
        service_.setTalkback2(!service_.connectedWith().get()->isTalkback2.get());
}

void CommandsViewModel::connect()
{
    if (!enabled.get().connect)
        return;
    // A second call hides the view again. Clearing the other flag keeps the two connection views
    // from showing together: with the IP view open, this sets the network flag to true and the IP
    // flag to false.
    flags_.showingNetworkConnexion.set(!flags_.showingNetworkConnexion.get());
    flags_.showingIpConnexion.set(false);
}

void CommandsViewModel::connectTo()
{
    if (!enabled.get().connect)
        return;
    flags_.showingIpConnexion.set(!flags_.showingIpConnexion.get());
    flags_.showingNetworkConnexion.set(false);
}

void CommandsViewModel::disconnect()
{
    if (enabled.get().disconnect)
        service_.disconnectMachine();
}

void CommandsViewModel::checkSoftwareUpdate()
{
    if (!enabled.get().checkSoftwareUpdate)
        return;
    // The alert flag is set straight after the request, whatever the check finds.
    service_.checkUpdate(service_.connectedWith().get());
    flags_.showingUpdatesAlert.set(true);
}

void CommandsViewModel::clearSoftwareUpdateCache()
{
    if (enabled.get().clearCache)
        service_.clearSoftwareUpdateCache();
}

void CommandsViewModel::toggleEuCon()
{
    if (!enabled.get().eucon)
        return;
    bool on = !prefs_.enableEuCon.get();
    // Setting the preference also updates the menu's toggle, through the constructor's
    // subscription; the service is then started or stopped to match the same value.
    prefs_.enableEuCon.set(on);
    if (on)
        service_.startEuCon();
    else
        service_.stopEuCon();
}

void CommandsViewModel::machineBackup()
{
    if (!enabled.get().machineBackup)
        return;
    flags_.showingMachineBackupView.set(true);
    // Once the machine reports isBackuping, refresh() disables the item, and the guard above then
    // refuses a second backup.
    service_.backup(service_.connectedWith().get());
}

void CommandsViewModel::help()
{
    // Help has no enabled field and so no guard; it opens without a connected unit.
    windows_.openWindow(AppWindow::help);
}

} // namespace Sorvane::App
