/*
 * Formats a status code as text and appends the client's host, port and identifier when there is
 * one; a null client leaves just the code.
 */
#include "service/ConnexionChangeNotification.h"

#include "network/SocketClient.h"

namespace Sorvane::Notification {

std::string ConnexionChangeNotification::name() const
{
    std::string text = "ConnexionChange code " + std::to_string(_status);
    if (_client != nullptr)
        text += " (" + _client->host() + ":" + std::to_string(_client->port()) + "/" + _client->identifier() + ")";
    return text;
}

} // namespace Sorvane::Notification
