#pragma once

#include <Poco/Net/StreamSocket.h>

namespace Sorvane::Communication::Network {

// A local socket pair whose read end sits in a reactor's poll set. Poco 1.11's reactor cannot interrupt its poll,
// so without this a stop waits for the whole reactor time-out.
// Threads: `wake` from any thread; `drain` on the reactor thread; `readEnd` is fixed after construction.
class ReactorWakeUp {
public:
    ReactorWakeUp();
    ~ReactorWakeUp();
    ReactorWakeUp(const ReactorWakeUp&) = delete;
    ReactorWakeUp& operator=(const ReactorWakeUp&) = delete;

    const Poco::Net::StreamSocket& readEnd() const noexcept { return _readEnd; }
    void wake() noexcept;
    void drain() noexcept;

private:
    int _writeFd = -1; // declared first: the read end's initialiser sets it
    Poco::Net::StreamSocket _readEnd;
};

} // namespace Sorvane::Communication::Network
