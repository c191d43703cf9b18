/*
 * Lets any thread end a reactor's poll early by sending a byte through a local socket pair.
 */
#include "network/ReactorWakeUp.h"

#include <Poco/Net/NetException.h>
#include <Poco/Net/StreamSocketImpl.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Sorvane::Communication::Network {

namespace {

Poco::Net::StreamSocket makeReadEnd(int& writeFd)
{
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        throw Poco::Net::NetException("socketpair failed", errno);
    writeFd = fds[1];
    // The socket object owns fds[0] and closes it, which leaves only the write end to the
    // destructor.
    return Poco::Net::StreamSocket(new Poco::Net::StreamSocketImpl(fds[0]));
}

} // namespace

ReactorWakeUp::ReactorWakeUp() : _readEnd(makeReadEnd(_writeFd)) {}

ReactorWakeUp::~ReactorWakeUp()
{
    if (_writeFd >= 0)
        ::close(_writeFd);
}

void ReactorWakeUp::wake() noexcept
{
    const char byte = 1;
    // A full pair already holds a pending wake-up, so a failed write loses nothing.
    [[maybe_unused]] ssize_t sent = ::send(_writeFd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void ReactorWakeUp::drain() noexcept
{
    char bytes[64];
    // Reads until empty: several wakes leave several bytes, and a leftover one would end the next
    // poll at once.
    while (::recv(_readEnd.impl()->sockfd(), bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
    }
}

} // namespace Sorvane::Communication::Network
