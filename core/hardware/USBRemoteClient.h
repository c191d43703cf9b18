#pragma once

#include <Poco/BasicEvent.h>

#include <cstdint>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote seen over MIDI. This build has no MIDI access yet: the scan finds nothing and the endpoints stay
// zero, so the remote never counts as present and the gateway socket is never opened for it.
// Threads: the scan and the closing messages run on the caller's thread.
class USBRemoteClient {
public:
    enum Status : std::uint8_t { Identified = 0, Gone = 100 };

    USBRemoteClient() = default;
    virtual ~USBRemoteClient() = default;
    USBRemoteClient(const USBRemoteClient&) = delete;
    USBRemoteClient& operator=(const USBRemoteClient&) = delete;

    // Looks for the remote and sends it the identification request; false when it was not found.
    bool findRemote();
    // Tells the remote that the monitoring connection ended; false when it is not present.
    bool sendClosingMessages();

    std::uint32_t source() const noexcept { return _source; }
    std::uint32_t destination() const noexcept { return _destination; }
    bool isPresent() const noexcept { return _source != 0 && _destination != 0; }

    Poco::BasicEvent<const std::uint8_t> USBRemoteStatus;

private:
    std::uint32_t _source = 0;
    std::uint32_t _destination = 0;
};

} // namespace Sorvane::Communication::Hardware::USBRemote
