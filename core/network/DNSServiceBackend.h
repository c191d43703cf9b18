#pragma once

#include <Poco/Net/NameValueCollection.h>

#include <string>

namespace Sorvane::Communication::Network {

// What a DNS-SD implementation reports to the discovery. Every call arrives on the backend's own thread,
// one at a time.
class DNSServiceBackendListener {
public:
    virtual ~DNSServiceBackendListener() = default;

    // A service instance appeared (reported once per name, however many interfaces carry it).
    virtual void onServiceFound(const std::string& name) = 0;
    // The last instance of a service name went away.
    virtual void onServiceRemoved(const std::string& name) = 0;
    // A found service was resolved; arrives again when the service's TXT record changes.
    virtual void onServiceResolved(const std::string& name, const std::string& host,
                                   const Poco::Net::NameValueCollection& txt) = 0;
    // An IPv4 address of a host name asked for with resolveHost.
    virtual void onHostResolved(const std::string& host, const std::string& address) = 0;
    // A browse or resolve failure; code and message are the backend's own.
    virtual void onError(int code, const std::string& message) = 0;
};

// One DNS-SD browser on its own thread, behind which the discovery logic can be tested with a fake.
// start and stop: the owner's thread, never a listener callback. resolveService and resolveHost: only from
// inside a listener callback (the backend's thread).
class DNSServiceBackend {
public:
    virtual ~DNSServiceBackend() = default;

    // Browses type (without the trailing dot) in the default domain. Throws std::runtime_error when the
    // browser cannot be set up; a daemon that is not there yet is waited for, not a failure. The listener must
    // stay alive until stop returns: a report may still be running on the backend's thread until then.
    virtual void start(const std::string& type, DNSServiceBackendListener& listener) = 0;
    // Ends browsing; no listener call runs once it returns. Calling it twice is harmless.
    virtual void stop() noexcept = 0;

    // Asks for the service's host and TXT record (answered by onServiceResolved or onError).
    virtual void resolveService(const std::string& name) = 0;
    // Asks for the host name's IPv4 address (answered by onHostResolved or onError).
    virtual void resolveHost(const std::string& host) = 0;
};

} // namespace Sorvane::Communication::Network
