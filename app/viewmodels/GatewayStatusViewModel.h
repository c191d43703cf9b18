#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <string>

namespace Sorvane::App {

// What the status strip shows.
struct GatewayStatus {
    enum class Tint { none, brandBlue, statusSolo };

    std::string message;         // the proxy's last status text, as it stands
    bool showsProgress = false;  // connecting, or connected and not yet initialised
    bool networkOn = false;      // "icon-network-on" rather than "icon-network"
    Tint eucon = Tint::none;
    Tint midi = Tint::none;

    bool operator==(const GatewayStatus&) const = default;

    struct Inputs {
        std::string message;
        bool isEuConLoaded = false;
        bool isRemoteMIDIConnected = false;
        bool isRemoteNetworkConnected = false;
        bool isConnecting = false;
        bool isConnected = false;
        bool isInitialized = false;
    };
    static GatewayStatus of(const Inputs& inputs);
};

// The status strip's model: follows the proxy and its connected unit and publishes what the strip shows.
// Main thread only.
class GatewayStatusViewModel : public Platform::ObservableObject {
public:
    explicit GatewayStatusViewModel(ISorvaneServiceProxy& sorvaneService);

    ISorvaneServiceProxy& sorvaneService;
    Platform::Published<GatewayStatus> status;

private:
    void follow(const MachinePtr& machine);
    void refresh();

    Platform::Cancellables cancellables_;
    Platform::Cancellables cancellables_machine_;
};

} // namespace Sorvane::App
