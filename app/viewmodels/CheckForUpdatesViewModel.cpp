/*
 * Mirrors the updater's flag into its own property through a stored subscription, and tests that
 * copy before it passes a check on.
 */
#include "viewmodels/CheckForUpdatesViewModel.h"

#include "selfupdate/Updater.h"

namespace Sorvane::App {

CheckForUpdatesViewModel::CheckForUpdatesViewModel(Platform::Updater& updater) : updater_(updater)
{
    updater.canCheckForUpdates.subscribe([this](bool can) { canCheckForUpdates.set(can); }).store(cancellables_);
}

void CheckForUpdatesViewModel::checkForUpdates()
{
    if (canCheckForUpdates.get())
        updater_.checkForUpdates();
}

} // namespace Sorvane::App
