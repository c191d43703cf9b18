/*
 * Browses for DNS-SD services of one type through the Avahi daemon and passes what it finds to a
 * listener. start creates a poll with its own thread and a client on it; once the daemon is
 * running, a browser reports services, and resolveService and resolveHost add lookups on request.
 * Avahi's C callbacks are turned into member calls, which update the maps and call the listener on
 * the poll thread. The maps have no lock here, so touch them from that thread or while it is
 * stopped. stop ends the thread first and then releases everything.
 */
#include "network/AvahiServiceBackend.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

#include <stdexcept>

namespace Sorvane::Communication::Network {

namespace {

void clientCallback(AvahiClient* client, AvahiClientState state, void* self)
{
    static_cast<AvahiServiceBackend*>(self)->onClientState(client, state);
}

void firstStateCallback(AvahiTimeout*, void* self)
{
    static_cast<AvahiServiceBackend*>(self)->onFirstState();
}

void browseCallback(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                    const char* name, const char*, const char* domain, AvahiLookupResultFlags, void* self)
{
    static_cast<AvahiServiceBackend*>(self)->onBrowse(interface, protocol, event, name, domain);
}

void resolveCallback(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                     const char* name, const char*, const char*, const char* host, const AvahiAddress*, uint16_t,
                     AvahiStringList* txt, AvahiLookupResultFlags, void* self)
{
    static_cast<AvahiServiceBackend*>(self)->onResolve(resolver, event, name, host, txt);
}

void hostNameCallback(AvahiHostNameResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                      const char* host, const AvahiAddress* address, AvahiLookupResultFlags, void* self)
{
    static_cast<AvahiServiceBackend*>(self)->onHostName(resolver, event, host, address);
}

// Turns the TXT list into name-value pairs. With id=7 and ready in the list, the result holds id
// with value 7 and ready with an empty value; a null list gives an empty collection.
Poco::Net::NameValueCollection txtProperties(AvahiStringList* txt)
{
    Poco::Net::NameValueCollection properties;
    for (AvahiStringList* item = txt; item; item = avahi_string_list_get_next(item)) {
        char* key = nullptr;
        char* value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) != 0)
            continue;
        // A key without "=" is a boolean attribute: present, with no value.
        properties.add(key, value ? std::string(value, size) : std::string());
        avahi_free(key);
        avahi_free(value);
    }
    return properties;
}

} // namespace

AvahiServiceBackend::~AvahiServiceBackend()
{
    stop();
}

// Stops a running browse first. Throws when the poll, client, time-out or thread cannot be
// created, after releasing the Avahi objects built so far. The listener is kept as a pointer and
// must stay alive until stop returns.
void AvahiServiceBackend::start(const std::string& type, DNSServiceBackendListener& listener)
{
    stop();
    type_ = type;
    listener_ = &listener;
    poll_ = avahi_threaded_poll_new();
    if (!poll_)
        throw std::runtime_error("Avahi threaded poll could not be created");
    int error = 0;
    // Without the daemon the client waits for it instead of failing, as a browser started before the
    // daemon would.
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL, clientCallback, this, &error);
    if (!client_) {
        avahi_threaded_poll_free(poll_);
        poll_ = nullptr;
        throw std::runtime_error(std::string("Avahi client failed: ") + avahi_strerror(error));
    }
    // The client's first state was reported from inside avahi_client_new, on this thread: it is taken up again
    // on the poll's thread, where every listener call belongs.
    const AvahiPoll* api = avahi_threaded_poll_get(poll_);
    timeval now{};
    // A delay of zero makes the time-out due at once, but it fires when the poll thread runs,
    // after client_ has been assigned.
    firstState_ = api->timeout_new(api, avahi_elapse_time(&now, 0, 0), firstStateCallback, this);
    if (!firstState_) {
        stop();
        throw std::runtime_error("Avahi poll time-out could not be created");
    }
    if (avahi_threaded_poll_start(poll_) < 0) {
        stop();
        throw std::runtime_error("Avahi poll thread could not be started");
    }
}

// Does nothing when not started, so it can be called repeatedly. It waits for the poll thread to
// end and therefore must not be called from a listener callback, which runs on that thread.
void AvahiServiceBackend::stop() noexcept
{
    if (!poll_)
        return;
    avahi_threaded_poll_stop(poll_);
    if (firstState_) {
        const AvahiPoll* api = avahi_threaded_poll_get(poll_);
        api->timeout_free(firstState_);
        firstState_ = nullptr;
    }
    // Lookups go before the client, since avahi_client_free would release them too and leave
    // dangling pointers in the maps; the client goes before the poll it runs on.
    freeLookups();
    if (client_)
        avahi_client_free(client_);
    client_ = nullptr;
    avahi_threaded_poll_free(poll_);
    poll_ = nullptr;
    instances_.clear();
    listener_ = nullptr;
}

// Frees resolvers, host resolvers and the browser but leaves instances_ alone, so onClientState
// can still tell the listener which names are gone.
void AvahiServiceBackend::freeLookups() noexcept
{
    for (auto& [name, resolver] : resolvers_)
        avahi_service_resolver_free(resolver);
    resolvers_.clear();
    for (void* resolver : hostResolvers_)
        avahi_host_name_resolver_free(static_cast<AvahiHostNameResolver*>(resolver));
    hostResolvers_.clear();
    if (browser_)
        avahi_service_browser_free(browser_);
    browser_ = nullptr;
}

// Starts resolving a service that browsing has found; an unknown name is ignored. It takes no
// lock, so call it on the poll thread, for example from onServiceFound.
void AvahiServiceBackend::resolveService(const std::string& name)
{
    auto found = instances_.find(name);
    if (!client_ || found == instances_.end() || found->second.empty())
        return;
    auto old = resolvers_.find(name);
    if (old != resolvers_.end()) {
        // There is one resolver per name: the old one is freed before its map entry is replaced,
        // or its pointer would be lost.
        avahi_service_resolver_free(old->second);
        resolvers_.erase(old);
    }
    const auto& [interface, protocol, domain] = *found->second.begin();
    // The resolver is kept until the service goes: it reports again when the TXT record changes.
    AvahiServiceResolver* resolver = avahi_service_resolver_new(client_, interface, protocol, name.c_str(),
                                                                type_.c_str(), domain.c_str(), AVAHI_PROTO_INET,
                                                                AvahiLookupFlags(0), resolveCallback, this);
    if (!resolver) {
        reportClientError("resolve");
        return;
    }
    resolvers_[name] = resolver;
}

// Looks up the IPv4 address of a host on any interface. The resolver is kept in hostResolvers_
// until its answer arrives in onHostName, so stop can free one that is still waiting.
void AvahiServiceBackend::resolveHost(const std::string& host)
{
    if (!client_)
        return;
    AvahiHostNameResolver* resolver = avahi_host_name_resolver_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                                   host.c_str(), AVAHI_PROTO_INET,
                                                                   AvahiLookupFlags(0), hostNameCallback, this);
    if (!resolver) {
        reportClientError("host resolve");
        return;
    }
    hostResolvers_.insert(resolver);
}

// Replays the client's current state on the poll thread, so a daemon that was already running at
// start still leads to a browser.
void AvahiServiceBackend::onFirstState() noexcept
{
    onClientState(client_, avahi_client_get_state(client_));
}

// Keeps lookups in step with the daemon: running creates the browser, while failure or
// reconnecting drops the lookups, reports known services as removed and then reports an error.
void AvahiServiceBackend::onClientState(AvahiClient* client, int state) noexcept
{
    if (!client_)
        return; // from inside avahi_client_new, on the owner's thread; onFirstState takes it up
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        createBrowser();
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        break;
    case AVAHI_CLIENT_FAILURE:
    case AVAHI_CLIENT_CONNECTING:
        // The daemon went away: its browser and resolvers are dead; the client waits for a new daemon.
        freeLookups();
        if (listener_) {
            // What that daemon announced is no longer known; a new daemon reports it again.
            for (const auto& [name, instances] : instances_) {
                try {
                    listener_->onServiceRemoved(name);
                } catch (...) {
                }
            }
        }
        instances_.clear();
        if (listener_) {
            // Waiting for a daemon that is not there is how a missing DNS-SD service shows with this library.
            int error = state == AVAHI_CLIENT_FAILURE ? avahi_client_errno(client) : AVAHI_ERR_NO_DAEMON;
            try {
                listener_->onError(error, avahi_strerror(error));
            } catch (...) {
            }
        }
        break;
    default:
        break;
    }
}

// Does nothing if a browser exists, so a repeated running state does not start a second one.
void AvahiServiceBackend::createBrowser() noexcept
{
    if (browser_ || !client_)
        return;
    // A null domain selects the default one; browsing covers all interfaces, but over IPv4 only.
    browser_ = avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type_.c_str(), nullptr,
                                         AvahiLookupFlags(0), browseCallback, this);
    if (!browser_)
        reportClientError("browse");
}

void AvahiServiceBackend::reportClientError(const char*) noexcept
{
    if (!listener_ || !client_)
        return;
    int error = avahi_client_errno(client_);
    try {
        listener_->onError(error, avahi_strerror(error));
    } catch (...) {
    }
}

// Merges the announcements of a service into one found and one removed call. If it appears on
// interfaces 2 and 3, the first adds an instance and calls onServiceFound, and the second just
// adds one; losing 2 leaves one instance, and losing 3 calls onServiceRemoved.
void AvahiServiceBackend::onBrowse(int interface, int protocol, int event, const char* name,
                                   const char* domain) noexcept
{
    try {
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            auto& instances = instances_[name];
            bool first = instances.empty();
            // Stored before the listener is told, so that it can call resolveService from
            // onServiceFound and find the instance.
            instances.emplace(interface, protocol, domain ? domain : "");
            if (first)
                listener_->onServiceFound(name);
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            auto found = instances_.find(name);
            if (found == instances_.end())
                break;
            found->second.erase(Instance(interface, protocol, domain ? domain : ""));
            if (!found->second.empty())
                break;
            instances_.erase(found);
            // The last instance is gone, so the resolver must go too; otherwise it could keep
            // reporting TXT changes for a removed service.
            auto resolver = resolvers_.find(name);
            if (resolver != resolvers_.end()) {
                avahi_service_resolver_free(resolver->second);
                resolvers_.erase(resolver);
            }
            listener_->onServiceRemoved(name);
            break;
        }
        case AVAHI_BROWSER_FAILURE: {
            int error = avahi_client_errno(client_);
            listener_->onError(error, avahi_strerror(error));
            break;
        }
        default: // AVAHI_BROWSER_ALL_FOR_NOW, AVAHI_BROWSER_CACHE_EXHAUSTED
            break;
        }
    } catch (...) {
        // Nothing may leave a C callback; the listener logs its own failures.
    }
}

// On success the resolver stays in the map and may call again. On failure it is removed and freed
// before the listener hears of the error, so the listener can ask for the name again.
void AvahiServiceBackend::onResolve(AvahiServiceResolver* resolver, int event, const char* name, const char* host,
                                    void* txt) noexcept
{
    try {
        if (event == AVAHI_RESOLVER_FOUND) {
            listener_->onServiceResolved(name ? name : "", host ? host : "",
                                         txtProperties(static_cast<AvahiStringList*>(txt)));
            return;
        }
        int error = avahi_client_errno(client_);
        for (auto it = resolvers_.begin(); it != resolvers_.end(); ++it) {
            if (it->second == resolver) {
                resolvers_.erase(it);
                break;
            }
        }
        avahi_service_resolver_free(resolver);
        listener_->onError(error, avahi_strerror(error));
    } catch (...) {
    }
}

// Ends a host lookup at its first answer, whether found or failed. A found address that is not
// IPv4 leads to no listener call.
void AvahiServiceBackend::onHostName(void* resolver, int event, const char* host, const void* address) noexcept
{
    try {
        // The texts belong to the resolver: copy them before it goes.
        int error = avahi_client_errno(client_);
        std::string name = host ? host : "";
        char text[AVAHI_ADDRESS_STR_MAX] = "";
        auto* avahiAddress = static_cast<const AvahiAddress*>(address);
        bool ipv4 = event == AVAHI_RESOLVER_FOUND && avahiAddress && avahiAddress->proto == AVAHI_PROTO_INET;
        if (ipv4)
            avahi_address_snprint(text, sizeof text, avahiAddress);
        hostResolvers_.erase(resolver);
        avahi_host_name_resolver_free(static_cast<AvahiHostNameResolver*>(resolver));
        if (event != AVAHI_RESOLVER_FOUND)
            listener_->onError(error, avahi_strerror(error));
        else if (ipv4)
            listener_->onHostResolved(name, text);
    } catch (...) {
    }
}

} // namespace Sorvane::Communication::Network
