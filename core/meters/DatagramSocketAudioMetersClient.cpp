/*
 * Ties the unit's HTTP meter switch to the life of the UDP socket. Connecting resolves the host,
 * asks for meters and only then opens the port; a failed open takes the request back. From then on
 * the reactor thread runs onReadable, which filters by sender, decodes and posts. The address list
 * and warning state carry no lock, so connect must finish writing them before the reactor starts.
 */
#include "meters/DatagramSocketAudioMetersClient.h"

#include "base/HttpPost.h"
#include "base/NotificationPosting.h"
#include "base/Logger.h"

#include <Poco/Exception.h>
#include <Poco/Net/DNS.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Timespan.h>

#include <algorithm>

namespace Sorvane::Communication::AudioMeters {

namespace {

const Poco::Timespan kRequestTimeout(3, 0);
// Anyone can send to the port: one warning per interval, not one per datagram.
constexpr std::chrono::seconds kWarningInterval(1);

// A literal address is returned without a lookup, whatever its family. A name yields only its IPv4
// addresses, possibly none; a failed lookup throws, which connect catches.
std::vector<Poco::Net::IPAddress> resolve(const std::string& host)
{
    Poco::Net::IPAddress literal;
    if (Poco::Net::IPAddress::tryParse(host, literal))
        return {literal};
    // Named: addresses() refers into the entry, which a temporary would take away before the loop runs.
    const Poco::Net::HostEntry entry = Poco::Net::DNS::hostByName(host);
    std::vector<Poco::Net::IPAddress> addresses;
    for (const auto& address : entry.addresses()) {
        if (address.family() == Poco::Net::IPAddress::IPv4)
            addresses.push_back(address);
    }
    return addresses;
}

} // namespace

DatagramSocketAudioMetersClient::DatagramSocketAudioMetersClient() = default;

DatagramSocketAudioMetersClient::~DatagramSocketAudioMetersClient()
{
    // Done here and not left to the base class: onReadable uses members that are gone once this
    // destructor has finished.
    haltReactor();
}

bool DatagramSocketAudioMetersClient::sendMetersRequest(const std::string& host, bool enabled)
{
    logLine(LogInformation, "[network/meters] LiveMeters datagram socket request UDP meters on address http://%s:80",
            host.c_str());
    try {
        const std::string body = enabled ? "{\"b_enabled\": true}" : "{\"b_enabled\": false}";
        const Network::HttpPostAnswer answer =
            Network::httpPost(host, 80, "/rest/monitoring/meters/", "application/json", body, kRequestTimeout);
        if (answer.status < 200 || answer.status > 299) {
            logLine(LogError, "[network/meters] LiveMeters datagram socket request answered HTTP %d %s", answer.status,
                    answer.reason.c_str());
            return false;
        }
        return true;
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/meters] %s", e.displayText().c_str());
    } catch (...) {
        logLine(LogError, "[network/meters] LiveMeters datagram socket htttp request unknown Exception !");
    }
    return false;
}

bool DatagramSocketAudioMetersClient::connect(const std::string& host, int port)
{
    // Returning before the resolve also keeps the address list untouched while the reactor may be
    // reading it.
    if (isConnected())
        return true;
    try {
        // Resolved once: the sender of every datagram is compared with these, and a name never equals one.
        _unitAddresses = resolve(host);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/meters] %s", e.displayText().c_str());
        return false;
    }
    if (_unitAddresses.empty()) {
        logLine(LogError, "[network/meters] No IPv4 address for host %s", host.c_str());
        return false;
    }
    if (!sendMetersRequest(host, true))
        return false;
    // Reset while no reactor runs, so the first wrong packet of a new connection is logged at
    // once.
    _warned = false;
    if (DatagramSocketClient::connect(host, port))
        return true;
    // The unit would go on sending to a port we do not hold.
    sendMetersRequest(host, false);
    return false;
}

void DatagramSocketAudioMetersClient::disconnect()
{
    // The result is ignored: an unreachable unit must not keep the local socket open.
    if (isConnected())
        sendMetersRequest(host(), false);
    DatagramSocketClient::disconnect();
}

void DatagramSocketAudioMetersClient::onReadable()
{
    std::uint8_t buffer[kMeterDatagramCapacity];
    Poco::Net::SocketAddress sender;
    const int received = datagramSocket().receiveFrom(buffer, sizeof buffer, sender);
    // An empty datagram is just a short one: it is dropped like any other, and receiving goes on.
    if (received < 8 || !fromUnit(sender.host())) {
        warnWrongPacket();
        return;
    }
    // The size test above has already turned away negative results, so the cast cannot wrap to a
    // huge size.
    if (decodeMeterDatagram(buffer, static_cast<std::size_t>(received), _mode, _datagram) !=
        MeterDatagramStatus::Decoded)
        return;
    // AutoPtr takes over the reference that new creates. The channels are moved out, and the next
    // decode clears the vector before filling it again.
    Poco::AutoPtr<Poco::Notification> notification(
        new Notification::AudioMetersNotification(std::move(_datagram.channels), _datagram.header));
    Notification::postNotification(notification, true);
}

bool DatagramSocketAudioMetersClient::fromUnit(const Poco::Net::IPAddress& sender) const
{
    return std::find(_unitAddresses.begin(), _unitAddresses.end(), sender) != _unitAddresses.end();
}

void DatagramSocketAudioMetersClient::warnWrongPacket()
{
    const auto now = std::chrono::steady_clock::now();
    // _warned is needed because the initial _lastWarning is no real warning time. Suppressed
    // packets leave _lastWarning alone, so a steady stream still logs: after a warning at 0 s, one
    // at 0.4 s is silent and one at 1.0 s is logged.
    if (_warned && now - _lastWarning < kWarningInterval)
        return;
    _warned = true;
    _lastWarning = now;
    logLine(LogWarning, "LiveMeters DatagramSocket client: Wrong incoming packet !");
}

} // namespace Sorvane::Communication::AudioMeters
