#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include <optional>
#include <string>

namespace Sorvane::App {

class Prefs;

// The IP connection dialog's model: connects to a unit by its typed address, over telnet in legacy mode and
// over the WebSocket protocol otherwise. Main thread only.
class IpConnectionViewModel {
public:
    explicit IpConnectionViewModel(ISorvaneServiceProxy& sorvaneService);

    ISorvaneServiceProxy& sorvaneService;

    // What the dialog opens with: the remembered unit's address, and legacy mode when it was reached by telnet.
    struct Initial {
        std::optional<std::string> address;
        bool legacyMode = false;
    };
    static Initial initialFrom(const Prefs& prefs);

    // "Connect" is offered for a valid IPv4 or IPv6 address only.
    static bool canConnect(const std::optional<std::string>& address);

    // Connects to a new unit made of the address and the mode; false (nothing done) without a valid address.
    bool connect(const std::optional<std::string>& address, bool legacyMode);
};

} // namespace Sorvane::App
