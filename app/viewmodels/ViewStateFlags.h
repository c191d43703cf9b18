#pragma once

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

namespace Sorvane::App {

// The view state the menus and windows share: which sheet is up, which secondary window is on screen. The
// sheets clear their own flag when dismissed; the windows set and clear theirs as they appear and disappear.
// All start false. Main thread only.
class ViewStateFlags : public Platform::ObservableObject {
public:
    Platform::Published<bool> showingIpConnexion{this, false};
    Platform::Published<bool> showingNetworkConnexion{this, false};
    Platform::Published<bool> showingRemoteCommandView{this, false};
    Platform::Published<bool> showingAudioMetersView{this, false};
    Platform::Published<bool> showingVNCView{this, false};
    Platform::Published<bool> showingSorvaneWindow{this, false};
    Platform::Published<bool> showingMachineBackupView{this, false};
    Platform::Published<bool> showingUpdatesAlert{this, false};
};

} // namespace Sorvane::App
