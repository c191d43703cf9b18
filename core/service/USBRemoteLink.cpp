#include "service/USBRemoteLink.h"

#include "service/USBRemoteConnexionChangeNotification.h"
#include "service/USBRemoteMIDIStatusChangeNotification.h"

#include "base/NotificationPosting.h"

#include <Poco/Delegate.h>

namespace Sorvane::Service {

using Notification::postNotification;

USBRemoteLink::USBRemoteLink(Gateway& gateway, CurrentHost currentHost)
    : _gateway(gateway), _currentHost(std::move(currentHost))
{
}

void USBRemoteLink::addDelegates()
{
    _gateway.socketEvent += Poco::delegate(this, &USBRemoteLink::onGatewaySocket);
    _gateway.USBRemoteStatus += Poco::delegate(this, &USBRemoteLink::onRemoteStatus);
}

void USBRemoteLink::removeDelegates()
{
    _gateway.socketEvent -= Poco::delegate(this, &USBRemoteLink::onGatewaySocket);
    _gateway.USBRemoteStatus -= Poco::delegate(this, &USBRemoteLink::onRemoteStatus);
}

void USBRemoteLink::connectTo(const std::string& host)
{
    std::lock_guard lock(_mutex);
    if (!host.empty() && !_gateway.isConnected())
        _gateway.connectToUnit(host);
}

void USBRemoteLink::onGatewaySocket(const void*, const Communication::Network::SocketClient::SocketClientArgs& args)
{
    postNotification(new Notification::USBRemoteConnexionChangeNotification(args.status));
}

void USBRemoteLink::onRemoteStatus(const void*, const std::uint8_t& status)
{
    postNotification(new Notification::USBRemoteMIDIStatusChangeNotification(status));
    if (status == Gateway::Identified)
        connectTo(_currentHost(true));
}

void USBRemoteLink::onMonitoringStatus(std::uint8_t status)
{
    if (!_gateway.isPresent())
        return;
    if (status == Communication::Network::SocketClient::StatusDisconnected) {
        std::lock_guard lock(_mutex);
        if (_gateway.isConnected()) {
            _gateway.sendUnitGoneSequence();
            _gateway.disconnect();
        }
    } else if (status == Communication::Network::SocketClient::StatusConnected) {
        connectTo(_currentHost(false));
    }
}

} // namespace Sorvane::Service
