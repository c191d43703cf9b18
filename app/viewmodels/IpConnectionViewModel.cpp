/*
 * Prefills the connection form from the last machine, checks the typed address and hands a new
 * machine to the service.
 */
#include "viewmodels/IpConnectionViewModel.h"

#include "viewmodels/AddressValidation.h"

#include "model/Prefs.h"

namespace Sorvane::App {

IpConnectionViewModel::IpConnectionViewModel(ISorvaneServiceProxy& service) : sorvaneService(service) {}

IpConnectionViewModel::Initial IpConnectionViewModel::initialFrom(const Prefs& prefs)
{
    Initial initial;
    const auto& last = prefs.lastMachine.get();
    // Both the stored value and the machine pointer in it may be empty; the defaults then stand.
    if (last && *last) {
        initial.address = (*last)->ip;
        initial.legacyMode = (*last)->connectMode == Machine::ConnexionMode::telnet;
    }
    return initial;
}

bool IpConnectionViewModel::canConnect(const std::optional<std::string>& address)
{
    // A missing address becomes empty text, which neither check accepts.
    std::string text = address.value_or("");
    return isValidIPv4Address(text) || isValidIPv6Address(text);
}

bool IpConnectionViewModel::connect(const std::optional<std::string>& address, bool legacyMode)
{
    if (!address || !canConnect(address))
        return false;
    auto machine = Machine::make(*address, legacyMode ? Machine::ConnexionMode::telnet : Machine::ConnexionMode::webSocket);
    sorvaneService.connectMachine(machine);
    // True means the request was handed over, not that the unit has answered.
    return true;
}

} // namespace Sorvane::App
