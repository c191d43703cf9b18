/*
 * Turns raw DNS-SD reports into a list with one entry per unit and publishes that list. A found
 * name goes back to the backend to be resolved; the resolved record gives an srpid, which merges
 * several service names into one entry, and then an address comes from the record's ipv4 text or
 * from a host lookup. The list event fires once the address step, a removal or an error has been
 * handled, not when the record alone arrives. _entries is shared with callers of machines(), so it
 * is touched only under _mutex, and events fire after the unlock.
 */
#include "network/DNSServiceDiscovery.h"

#include "network/AvahiServiceBackend.h"
#include "unit/MachineModel.h"
#include "base/Logger.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

namespace Sorvane::Communication::Network {

namespace {

// An srpid holds the serial in its low 20 bits and the model id above them.
constexpr int kSerialMask = 0xFFFFF;

// A decimal integer filling the whole text; TXT values come from any announcer, so nothing here may throw.
bool parseInteger(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    // from_chars accepts no leading space or plus sign and reports overflow through its error code
    // instead of throwing.
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty();
}

bool isSpace(char c)
{
    // The cast is needed because isspace is undefined for negative values, which bytes of a UTF-8
    // name can have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool namesModel(const MachineModel& model, const std::string& word)
{
    return word == model.displayName || word == model.code || word == model.internalName;
}

int srpidOf(long long number, const MachineModel& model)
{
    // Model id 5 with number 12 gives 5 * 1048576 + 12 = 5242892. A number above 1048575 loses its
    // upper bits, so 1048577 counts as 1.
    return static_cast<int>(number & kSerialMask) | (model.modelId() << 20);
}

// "<word> <number>" with anything after the number, as a unit renamed on a name conflict ("Vantorix 12 #2")
// still reads.
bool splitWordAndNumber(const std::string& name, std::string& word, long long& number)
{
    // For "Vantorix 12 #2", wordEnd stops at 8, at moves to 9 and digitsEnd to 11, which leaves
    // the word "Vantorix" and the number 12.
    std::size_t wordEnd = 0;
    while (wordEnd < name.size() && !isSpace(name[wordEnd]))
        ++wordEnd;
    std::size_t at = wordEnd;
    while (at < name.size() && isSpace(name[at]))
        ++at;
    if (wordEnd == 0 || at == wordEnd || at == name.size() || !isDigit(name[at]))
        return false;
    std::size_t digitsEnd = at;
    while (digitsEnd < name.size() && isDigit(name[digitsEnd]))
        ++digitsEnd;
    // Eighteen digits always fit a long long, whose maximum has nineteen.
    if (digitsEnd - at > 18 || !parseInteger(name.substr(at, digitsEnd - at), number))
        return false;
    word = name.substr(0, wordEnd);
    return true;
}

// The rest after a model's name: a positive number, wholly, after an optional "-". Requiring all of it keeps
// "pradel3-5" from reading as Pradel number 3.
bool positiveRest(const std::string& rest, long long& number)
{
    // "-5" gives 5, while "3-5", "--5", "0" and an empty rest are refused.
    std::string digits = !rest.empty() && rest[0] == '-' ? rest.substr(1) : rest;
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    return parseInteger(digits, number) && number > 0;
}

bool isIPv4Literal(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

} // namespace

DNSServiceDiscovery::DNSServiceDiscovery(std::unique_ptr<DNSServiceBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<AvahiServiceBackend>())
{
}

DNSServiceDiscovery::~DNSServiceDiscovery()
{
    // _mutex and _entries are declared after _backend and so destroyed before it; the reports that
    // use them must have ended by then.
    _backend->stop();
}

void DNSServiceDiscovery::start(int argument)
{
    logLine(LogInformation, "[network/dns-sd] Start async detection");
    stop();
    _argument = argument;
    try {
        _backend->start(kServiceType, *this);
    } catch (const std::exception& e) {
        logLine(LogError, "[network/dns-sd] %s", e.what());
    }
}

void DNSServiceDiscovery::stop()
{
    logLine(LogInformation, "[network/dns-sd] Stop async detection");
    // The lock must not be held here: stop waits for a running report, and that report may itself
    // be waiting for _mutex. Clearing comes afterwards, when no report can add an entry again.
    _backend->stop();
    std::lock_guard lock(_mutex);
    _entries.clear();
}

std::vector<Machine> DNSServiceDiscovery::machines() const
{
    std::lock_guard lock(_mutex);
    std::vector<Machine> list;
    list.reserve(_entries.size());
    for (const Entry& entry : _entries)
        list.push_back(entry.machine);
    return list;
}

int DNSServiceDiscovery::srpidFromServiceName(const std::string& name)
{
    const auto& models = machineModels();
    std::string word;
    long long number = 0;
    if (splitWordAndNumber(name, word, number)) {
        if (word == "HLX")
            return static_cast<int>(number & kSerialMask);
        for (const MachineModel& model : models) {
            if (namesModel(model, word))
                return model.modelId() < 0x8000 ? srpidOf(number, model) : 0;
        }
        // A name that splits into word and number but fits no model ends here; the prefix search
        // below is for names without that form.
        return 0;
    }
    for (const MachineModel& model : models) {
        for (const char* prefix : {model.displayName, model.code, model.internalName}) {
            const std::string start(prefix);
            // A prefix longer than the name compares unequal, so substr is reached only with a
            // valid start. The first model in table order whose rest is fully numeric wins.
            if (name.compare(0, start.size(), start) == 0 && positiveRest(name.substr(start.size()), number))
                return srpidOf(number, model);
        }
    }
    return 0;
}

void DNSServiceDiscovery::onServiceFound(const std::string& name)
{
    _backend->resolveService(name);
}

void DNSServiceDiscovery::onServiceResolved(const std::string& name, const std::string& host,
                                            const Poco::Net::NameValueCollection& txt)
{
    Poco::Net::NameValueCollection properties = txt;
    int srpid = 0;
    if (!Machine::txtInteger(properties, "srpid", srpid))
        srpid = srpidFromServiceName(name);
    int machineClass = 0;
    if (!Machine::txtInteger(properties, "machine_class", machineClass)) {
        // Reverses srpidOf: 5242892 >> 20 is 5, while "HLX 12" gives srpid 12 and class 0. The
        // result joins the properties so that the Machine gets it as well.
        machineClass = srpid >> 20;
        properties.set("machine_class", std::to_string(machineClass));
    }
    const int modes = machineClass == 8 || properties.has("webview") ? Machine::kPersistance : Machine::kTelnet;

    {
        std::lock_guard lock(_mutex);
        // Units without an srpid cannot be told apart by it: those merge by service name only.
        auto same = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& entry) {
            return srpid != 0 ? entry.machine.srpid() == srpid
                              : entry.machine.srpid() == 0 && entry.services.count(name) != 0;
        });
        if (same == _entries.end()) {
            _entries.push_back(Entry{Machine(srpid, name, host, modes, properties), {{name, modes}}});
            same = std::prev(_entries.end());
        } else {
            // A further name adds its modes to the unit; a name that is resolved again replaces
            // the modes it brought before.
            same->services[name] = modes;
            same->machine.setProperties(properties);
            updateModes(*same);
        }
        // A service whose record now names another unit leaves the one it announced before.
        const Entry* kept = &*same;
        // If the name stood for srpid 7 and now says 9, entry 9 keeps it and entry 7 loses it,
        // going away if that was its last name.
        forgetService(name, kept);
    }
    if (properties.has("ipv4")) {
        const std::string address = properties.get("ipv4");
        // Any announcer can send any text: only a plain address is taken, else the host name decides.
        if (isIPv4Literal(address)) {
            setAddress(host, address);
            return;
        }
        logLine(LogWarning, "[network/dns-sd] Ignored ipv4 \"%s\" of service %s", address.c_str(), name.c_str());
    }
    // Nothing is published yet; the answer does that, through onHostResolved or onError.
    _backend->resolveHost(host);
}

void DNSServiceDiscovery::onHostResolved(const std::string& host, const std::string& address)
{
    setAddress(host, address);
}

void DNSServiceDiscovery::setAddress(const std::string& host, const std::string& address)
{
    logLine(LogInformation, "[network/dns-sd] Set machine address %s for host %s", address.c_str(), host.c_str());
    Poco::Net::IPAddress ip;
    // The literal check comes first because tryParse alone would also accept an IPv6 address.
    if (!isIPv4Literal(address) || !Poco::Net::IPAddress::tryParse(address, ip)) {
        logLine(LogWarning, "[network/dns-sd] Set machine address fail for host %s", host.c_str());
        publish();
        return;
    }
    bool matched = false;
    {
        std::lock_guard lock(_mutex);
        // An address that some entry already has is not handed to another one, and hearing it
        // again counts as a match, not a failure.
        const bool known = std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
            return entry.machine.hasAddress() && entry.machine.address() == ip;
        });
        matched = known;
        if (!known) {
            // The loop does not stop at the first match, since several entries may carry the same
            // host name.
            for (Entry& entry : _entries) {
                if (entry.machine.hostName() != host)
                    continue;
                matched = true;
                entry.machine.setAddress(ip);
            }
        }
    }
    if (!matched)
        logLine(LogWarning, "[network/dns-sd] Set machine address fail for host %s", host.c_str());
    // publish takes _mutex itself, and the mutex is not recursive, so the block above must have
    // released it.
    publish();
}

void DNSServiceDiscovery::onServiceRemoved(const std::string& name)
{
    {
        std::lock_guard lock(_mutex);
        forgetService(name, nullptr);
    }
    publish();
}

void DNSServiceDiscovery::updateModes(Entry& entry)
{
    // Rebuilt from zero so that the modes of a name that has left disappear: a unit with a telnet
    // and a persistence name keeps just the one bit when either goes.
    int modes = 0;
    for (const auto& [service, serviceModes] : entry.services)
        modes |= serviceModes;
    entry.machine.setConnectionModes(modes);
    // The machine must not show a name that no longer announces it; the first remaining name in
    // sorted order takes over.
    if (entry.services.count(entry.machine.serviceName()) == 0 && !entry.services.empty())
        entry.machine.setServiceName(entry.services.begin()->first);
}

void DNSServiceDiscovery::forgetService(const std::string& name, const Entry* except)
{
    // A unit stays while another of its service names still announces it, with the modes those bring.
    for (auto entry = _entries.begin(); entry != _entries.end();) {
        // The test for except comes first, so the entry to be kept never has the name erased.
        if (&*entry == except || entry->services.erase(name) == 0) {
            ++entry;
        } else if (entry->services.empty()) {
            entry = _entries.erase(entry);
        } else {
            updateModes(*entry);
            ++entry;
        }
    }
}

void DNSServiceDiscovery::onError(int code, const std::string& message)
{
    logLine(LogError, "[network/dns-sd] (%i) %s", code, message.c_str());
    DNSServiceDiscoveryErrorArgs args{code, message};
    // Error handlers run before the list event that follows the same error.
    errorEvent.notify(this, args);
    publish();
}

void DNSServiceDiscovery::publish()
{
    std::vector<Machine> list = machines();
    {
        std::lock_guard lock(_mutex);
        const bool same = std::equal(list.begin(), list.end(), _published.begin(), _published.end(),
                                     [](const Machine& a, const Machine& b) {
                                         return a.hasAddress() == b.hasAddress() && a.address() == b.address();
                                     });
        if (!same)
            _published = list;
    }
    // Fired from a copy and without the lock, so a handler may call machines() without blocking
    // itself.
    machineListEvent.notify(this, list);
}

} // namespace Sorvane::Communication::Network
