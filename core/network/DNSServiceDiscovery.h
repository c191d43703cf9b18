#pragma once

#include "network/DNSServiceBackend.h"
#include "unit/Machine.h"

#include <Poco/BasicEvent.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Communication::Network {

struct DNSServiceDiscoveryErrorArgs {
    int code = 0;         // the DNS-SD library's own code (Avahi's are negative)
    std::string message;  // its text for the code
};

// Finds units announced as "_sorvanetelnet._tcp" and keeps one Machine per unit.
//
// Threads: start, stop and the destructor run on the owner's thread, never inside a handler of the two events
// (stopping joins the thread the events fire on). machines() may be called from any thread. Both events fire on
// the backend's thread, one at a time, without the list's lock held.
class DNSServiceDiscovery final : private DNSServiceBackendListener {
public:
    static constexpr const char* kServiceType = "_sorvanetelnet._tcp";

    // Without a backend, the system's Avahi daemon is browsed.
    explicit DNSServiceDiscovery(std::unique_ptr<DNSServiceBackend> backend = nullptr);
    ~DNSServiceDiscovery() override;
    DNSServiceDiscovery(const DNSServiceDiscovery&) = delete;
    DNSServiceDiscovery& operator=(const DNSServiceDiscovery&) = delete;

    // Restarts browsing; the argument is kept for the browse and has no further effect. A backend that cannot
    // start is logged, not thrown.
    void start(int argument);
    // Ends browsing and empties the list; no event fires once it returns.
    void stop();

    // A copy of the current list.
    std::vector<Machine> machines() const;

    // The whole list after every change (and after every error).
    Poco::BasicEvent<std::vector<Machine>> machineListEvent;
    Poco::BasicEvent<DNSServiceDiscoveryErrorArgs> errorEvent;

    // The srpid that a service name stands for when its TXT record gives none; 0 when it stands for none.
    static int srpidFromServiceName(const std::string& name);

private:
    // One unit and the service names that announce it, with the connection modes each name brought.
    struct Entry {
        Machine machine;
        std::map<std::string, int> services;
    };

    void onServiceFound(const std::string& name) override;
    void onServiceRemoved(const std::string& name) override;
    void onServiceResolved(const std::string& name, const std::string& host,
                           const Poco::Net::NameValueCollection& txt) override;
    void onHostResolved(const std::string& host, const std::string& address) override;
    void onError(int code, const std::string& message) override;

    // Both run under the list's lock.
    static void updateModes(Entry& entry);
    void forgetService(const std::string& name, const Entry* except);

    void setAddress(const std::string& host, const std::string& address);
    void publish();

    std::unique_ptr<DNSServiceBackend> _backend;
    int _argument = 0;
    mutable std::mutex _mutex;
    std::list<Entry> _entries; // a list: entries keep their addresses while others go
    std::vector<Machine> _published;
};

} // namespace Sorvane::Communication::Network
