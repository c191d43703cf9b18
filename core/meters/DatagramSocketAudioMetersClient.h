#pragma once

#include "meters/AudioMetersDatagram.h"
#include "network/DatagramSocketClient.h"

#include <Poco/Net/IPAddress.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace Sorvane::Communication::AudioMeters {

// Switches the unit's live meters on over HTTP, receives its meter datagrams on a local UDP port and posts each
// good one as an AudioMetersNotification (quietly, on the reactor thread). Datagrams from any other host are
// dropped with a rate-limited warning; malformed ones from the unit are dropped silently; neither ends the
// connection. Statuses arrive on socketEvent as for every socket client (0 on connect; 100, then 200 on
// disconnect; 102, then 200 when the port cannot be bound).
//
// Threads: connect, disconnect and the destructor from any thread but the reactor's (so never from an observer
// of the notification); they block for at most the HTTP time-out (3 s) each. setMode from any thread.
class DatagramSocketAudioMetersClient final : public Network::DatagramSocketClient {
public:
    DatagramSocketAudioMetersClient();
    // Stops receiving; sends no request (disconnect does).
    ~DatagramSocketAudioMetersClient() override;

    // false takes the datagrams with flag bit 4 set, true those without; may change while connected.
    void setMode(bool mode) noexcept { _mode = mode; }
    bool mode() const noexcept { return _mode; }

    // Asks the unit at host (port 80) to send its meters, then binds the wildcard address and port and starts
    // receiving. False, with no socket open, when the host does not resolve, the request fails or the port
    // cannot be bound (the unit is then asked to stop again). True at once when already connected.
    bool connect(const std::string& host, int port) override;
    // When connected: asks the unit to stop sending, then disconnects (100, 200). Otherwise 104 only.
    void disconnect() override;

    // The switch request: POST "/rest/monitoring/meters/" with {"b_enabled": true|false}. True only for an
    // HTTP 2xx answer; every failure is logged.
    static bool sendMetersRequest(const std::string& host, bool enabled);

protected:
    void onReadable() override;

private:
    bool fromUnit(const Poco::Net::IPAddress& sender) const;
    void warnWrongPacket();

    std::atomic<bool> _mode{false};
    // Written by connect before the reactor starts, then only read by it.
    std::vector<Poco::Net::IPAddress> _unitAddresses;

    // Reactor thread only.
    MeterDatagram _datagram;
    std::chrono::steady_clock::time_point _lastWarning{};
    bool _warned = false;
};

} // namespace Sorvane::Communication::AudioMeters
