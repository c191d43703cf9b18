#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

namespace Sorvane::App {

// The main window's model: follows the connected unit and raises the update-progress sheet while the unit
// reports an update in progress. Only the real service proxy is followed; with the demo proxy the sheet never
// shows. Main thread only.
class MainViewModel : public Platform::ObservableObject {
public:
    MainViewModel(ISorvaneServiceProxy& sorvaneService, Platform::Published<bool>& showingNetworkConnexion);
    virtual ~MainViewModel() = default;

    // Set once the unit reports an update in progress; cleared when the unit disconnects or the sheet closes.
    Platform::Published<bool> updateInProgress{this, false};
    // The application's flag that shows the unit list, kept for the view's use.
    Platform::Published<bool>& showingNetworkConnexion;
    ISorvaneServiceProxy& sorvaneService;

    // The per-unit subscriptions, made anew for each connected unit (those of the previous unit end).
    virtual void subscribe(const MachinePtr& machine);

    // The sheet was dismissed.
    void dismissProgress() { updateInProgress.set(false); }

private:
    Platform::Cancellables cancellables_;
    Platform::Cancellables cancellables_machine_;
};

} // namespace Sorvane::App
