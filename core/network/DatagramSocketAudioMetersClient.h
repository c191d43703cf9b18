#pragma once

#include "network/AudioMetersDatagram.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/IPAddress.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Sorvane::Communication::AudioMeters {

// Switches the unit's live meters on over HTTP, receives its meter datagrams on a local UDP port and posts each
// good one as an AudioMetersNotification (quietly, from its receive thread). Datagrams from any other host are
// dropped with a rate-limited warning; malformed ones from the unit are dropped silently.
//
// Threads: connect, disconnect, setMode, isConnected and the destructor from any thread but the receive thread
// (an observer of the notification must not call them). connect and disconnect block for at most the HTTP
// time-out (3 s) and are not called concurrently with each other.
class DatagramSocketAudioMetersClient {
public:
    DatagramSocketAudioMetersClient();
    // Stops receiving; sends no request (disconnect does).
    ~DatagramSocketAudioMetersClient();
    DatagramSocketAudioMetersClient(const DatagramSocketAudioMetersClient&) = delete;
    DatagramSocketAudioMetersClient& operator=(const DatagramSocketAudioMetersClient&) = delete;

    // false takes the datagrams with flag bit 4 set, true those without; may change while connected.
    void setMode(bool mode) noexcept { _mode = mode; }
    bool mode() const noexcept { return _mode; }

    // Binds the wildcard address and port, asks the unit at host (port 80) to send meters there and starts
    // receiving. False, with nothing left open, when the host does not resolve, the port cannot be bound or the
    // request fails. True at once when already connected.
    bool connect(const std::string& host, int port);
    // Stops receiving, closes the socket and asks the unit to stop sending. Nothing when not connected.
    void disconnect();
    bool isConnected() const;

    // The switch request: POST "/rest/monitoring/meters/" with {"b_enabled": true|false}. True only for an
    // HTTP 2xx answer; every failure is logged.
    static bool sendMetersRequest(const std::string& host, bool enabled);

private:
    void receiveLoop();
    void receiveOne();
    bool fromUnit(const Poco::Net::IPAddress& sender) const;
    void warnWrongPacket();
    void stopReceiving();

    std::atomic<bool> _mode{false};
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex; // the socket's presence and the thread handle, for the owner's threads
    bool _connected = false;
    std::string _host;
    std::vector<Poco::Net::IPAddress> _unitAddresses; // written before the thread starts, then only read
    std::unique_ptr<Poco::Net::DatagramSocket> _socket; // set while connected
    std::thread _thread;

    // Receive thread only.
    MeterDatagram _datagram;
    std::chrono::steady_clock::time_point _lastWarning{};
    bool _warned = false;
};

} // namespace Sorvane::Communication::AudioMeters
