/*
 * Computes the texts and buttons of an update message box straight from the unit's properties,
 * keeping no copy of them. One test, whether the unit is up to date, picks the wording throughout;
 * observe() tells the box when to ask again.
 */
#include "viewmodels/MachineUpdateStatusViewModel.h"

#include "foundation/Strings.h"

#include <memory>

namespace Sorvane::App {

MachineUpdateStatusViewModel::MachineUpdateStatusViewModel(ISorvaneServiceProxy& service, MachinePtr unit,
                                                           const Platform::Strings& strings)
    : sorvaneService(service), machine(std::move(unit)), strings_(strings)
{
}

bool MachineUpdateStatusViewModel::isUpToDate() const
{
    // The up-to-date flag wins even if an update is also marked available; with both flags false
    // the unit still counts as up to date.
    return machine->isSoftwareUpdateUpToDate.get() || !machine->isSoftwareUpdateAvailable.get();
}

std::string MachineUpdateStatusViewModel::currentVersion() const
{
    // An ostra unit is known by its system release, the others by their version; a missing value
    // becomes an empty text.
    const auto& release = machine->classId == Machine::HlxType::ostra ? machine->systemRelease : machine->version;
    return release.value_or("");
}

std::string MachineUpdateStatusViewModel::title() const
{
    return strings_.localized(isUpToDate() ? "SRMessageYourSorvaneIsUpToDate" : "SRMessageNewSoftwareAvailable");
}

std::string MachineUpdateStatusViewModel::message() const
{
    // The order fills the placeholders: the new version first, the current one second, for both
    // wordings.
    std::vector<std::string> versions{machine->newSoftwareVersion.get().value_or(""), currentVersion()};
    return strings_.localized(isUpToDate() ? "SRMessageIsUpToDateQuestion %@ %@" : "SRMessageInstallNewSoftwareQuestion %@ %@",
                              versions);
}

std::string MachineUpdateStatusViewModel::actionLabel() const
{
    if (isUpToDate())
        return "OK";
    return strings_.localized(machine->isSoftwareUpdateDownloaded.get() ? "Install" : "Download and Install");
}

std::string MachineUpdateStatusViewModel::cancelLabel() const
{
    return strings_.localized("Cancel");
}

std::optional<std::string> MachineUpdateStatusViewModel::releaseNotesUrl() const
{
    if (isUpToDate())
        return std::nullopt;
    return machine->newSoftwareVersionReleaseNotesUrl.get();
}

void MachineUpdateStatusViewModel::performAction()
{
    sorvaneService.startSoftwareUpdate(machine);
}

Platform::Cancellable MachineUpdateStatusViewModel::observe(std::function<void()> changed)
{
    // Shared with the returned Cancellable, whose closure keeps the subscriptions alive after this
    // method returns; cancelling clears them together.
    auto subscriptions = std::make_shared<Platform::Cancellables>();
    auto on = [&](auto& property) { property.onChange([changed](const auto&) { changed(); }).store(*subscriptions); };
    // These are the published properties the texts and buttons read; one read there but not listed
    // here would leave the box showing old text.
    on(machine->isSoftwareUpdateUpToDate);
    on(machine->isSoftwareUpdateAvailable);
    on(machine->isSoftwareUpdateDownloaded);
    on(machine->newSoftwareVersion);
    on(machine->newSoftwareVersionReleaseNotesUrl);
    return Platform::Cancellable([subscriptions] { subscriptions->clear(); });
}

} // namespace Sorvane::App
