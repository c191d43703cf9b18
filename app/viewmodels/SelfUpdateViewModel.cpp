/*
 * Fills the texts and buttons of the message once, from the outcome of an update check; nothing is
 * recomputed later. Fields a case does not set stay empty, and the cancel button stays hidden.
 */
#include "viewmodels/SelfUpdateViewModel.h"

#include "foundation/Strings.h"

namespace Sorvane::App {

SelfUpdateViewModel::SelfUpdateViewModel(const Platform::Updater::Outcome& outcome, const Platform::Strings& strings)
{
    using Kind = Platform::Updater::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::upToDate:
        title = strings.localized("SRSelfUpdateUpToDate");
        message = strings.localized("SRSelfUpdateUpToDateMessage %@", {outcome.currentVersion});
        actionLabel = strings.localized("OK");
        break;
    case Kind::newer:
        title = strings.localized("SRSelfUpdateAvailable");
        // The newest version fills the first placeholder, the running one the second.
        message = strings.localized("SRSelfUpdateAvailableMessage %@ %@", {outcome.newest.version, outcome.currentVersion});
        notes = outcome.newest.notes;
        releasePage = outcome.newest.page;
        // Without a page there is nothing to open, so the box gets a single OK button and no
        // choice to put it off.
        if (!releasePage.empty()) {
            actionLabel = strings.localized("SRSelfUpdateOpenReleasePage");
            cancelLabel = strings.localized("SRSelfUpdateLater");
            showsCancelButton = true;
        } else {
            actionLabel = strings.localized("OK");
        }
        break;
    case Kind::failed:
        title = strings.localized("SRSelfUpdateFailed");
        message = strings.localized("SRSelfUpdateFailedMessage %@", {outcome.error});
        actionLabel = strings.localized("OK");
        break;
    }
}

} // namespace Sorvane::App
