#pragma once

#include "network/DNSServiceBackend.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

struct AvahiThreadedPoll;
struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;
struct AvahiTimeout;

namespace Sorvane::Communication::Network {

// DNS-SD browsing through the system's Avahi daemon (its client library over D-Bus), on an Avahi threaded
// poll. Thread rules are those of DNSServiceBackend; the listener runs on the poll's thread with the poll's
// lock held.
class AvahiServiceBackend final : public DNSServiceBackend {
public:
    AvahiServiceBackend() = default;
    ~AvahiServiceBackend() override;
    AvahiServiceBackend(const AvahiServiceBackend&) = delete;
    AvahiServiceBackend& operator=(const AvahiServiceBackend&) = delete;

    void start(const std::string& type, DNSServiceBackendListener& listener) override;
    void stop() noexcept override;
    void resolveService(const std::string& name) override;
    void resolveHost(const std::string& host) override;

    // Callbacks of the C library; public only so that the file's trampolines can reach them.
    void onFirstState() noexcept;
    void onClientState(AvahiClient* client, int state) noexcept;
    void onBrowse(int interface, int protocol, int event, const char* name, const char* domain) noexcept;
    void onResolve(AvahiServiceResolver* resolver, int event, const char* name, const char* host,
                   void* txt) noexcept;
    void onHostName(void* resolver, int event, const char* host, const void* address) noexcept;

private:
    // Avahi reports a service once per interface and protocol; the discovery sees a name once.
    using Instance = std::tuple<int, int, std::string>; // interface, protocol, domain

    void createBrowser() noexcept;
    // Frees the browser and every resolver; the client stays.
    void freeLookups() noexcept;
    void reportClientError(const char* what) noexcept;

    std::string type_;
    DNSServiceBackendListener* listener_ = nullptr;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    AvahiTimeout* firstState_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    std::map<std::string, std::set<Instance>> instances_;
    std::map<std::string, AvahiServiceResolver*> resolvers_;
    std::set<void*> hostResolvers_;
};

} // namespace Sorvane::Communication::Network
