#pragma once

#include "FakeUnitScenario.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SorvaneTest {

class TelnetUnitPeer;
class WebSocketUnitPeer;

// A whole fake unit on one loopback address, on the unit's own ports: the telnet monitoring side (44100), the
// WebSocket object tree and the meters switch "/rest/monitoring/meters/" (80), and while the meters are on, UDP
// meter datagrams to 127.0.0.1:48000 from the unit's address, both kinds (before and after the processing) at
// the scenario's rate. The levels move a little around the scenario's values, as live meters do.
// Port 80 needs root or a private network namespace (tests/peers/private-network).
class FakeUnit {
public:
    static constexpr int kTelnetPort = 44100;
    static constexpr int kWebPort = 80;
    static constexpr int kMetersPort = 48000;

    FakeUnit(const std::string& address, FakeUnitScenario scenario);
    ~FakeUnit();
    FakeUnit(const FakeUnit&) = delete;
    FakeUnit& operator=(const FakeUnit&) = delete;

    TelnetUnitPeer& telnet() noexcept { return *telnet_; }
    WebSocketUnitPeer& webSocket() noexcept { return *webSocket_; }
    bool metersOn() const noexcept { return metersOn_; }
    // Datagrams sent so far.
    std::uint64_t datagrams() const noexcept { return datagrams_; }

    // A datagram of the meters' protocol for the channels, levels in dB (-127 to 0), of the kind taken after
    // the processing (post) or before it.
    static std::vector<std::uint8_t> meterDatagram(const std::vector<FakeUnitScenario::MeterChannel>& channels,
                                                   bool post);

private:
    void switchMeters(bool on);
    void sendMeters();

    std::string address_;
    FakeUnitScenario scenario_;
    std::unique_ptr<TelnetUnitPeer> telnet_;
    std::unique_ptr<WebSocketUnitPeer> webSocket_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> metersOn_{false};
    std::atomic<std::uint64_t> datagrams_{0};
    bool stopping_ = false;
    std::thread meters_;
};

} // namespace SorvaneTest
