#include "hardware/StreamSocketUSBRemoteClient.h"

#include <Poco/Exception.h>

namespace Sorvane::Communication::Hardware::USBRemote {

StreamSocketUSBRemoteClient::~StreamSocketUSBRemoteClient()
{
    haltReactor();
}

void StreamSocketUSBRemoteClient::onReadable()
{
    char bytes[512];
    try {
        if (streamSocket().receiveBytes(bytes, sizeof bytes) > 0)
            return;
    } catch (const Poco::Exception& e) {
        setLastError(e.displayText());
    }
    endFromReactor();
}

} // namespace Sorvane::Communication::Hardware::USBRemote
