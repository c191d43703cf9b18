#pragma once

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

namespace Sorvane::Platform {
class Updater;
}

namespace Sorvane::App {

// The "Check for Updates..." item: enabled while the updater says a check may start. Main thread only.
class CheckForUpdatesViewModel : public Platform::ObservableObject {
public:
    explicit CheckForUpdatesViewModel(Platform::Updater& updater);

    Platform::Published<bool> canCheckForUpdates{this, false};

    void checkForUpdates();

private:
    Platform::Updater& updater_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
