#include "hardware/USBRemoteClient.h"

#include "base/Logger.h"

namespace Sorvane::Communication::Hardware::USBRemote {

bool USBRemoteClient::findRemote()
{
    logLine(LogInformation, "[hardware/usbremote] MIDI devices are not scanned in this build");
    return false;
}

bool USBRemoteClient::sendClosingMessages()
{
    // Nothing can be sent without MIDI access.
    return false;
}

} // namespace Sorvane::Communication::Hardware::USBRemote
