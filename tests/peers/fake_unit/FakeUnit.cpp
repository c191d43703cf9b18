/*
 * Plays a metering unit on the given address: a telnet peer and a web peer serve the scenario's
 * state, while a thread sends level datagrams over UDP to the loopback address. A POST to the
 * meters URI flips a flag under the mutex and wakes that thread, which otherwise sleeps until
 * switched on. Each tick sends the same levels twice, marked as before and after processing.
 */
#include "FakeUnit.h"

#include "TelnetUnitPeer.h"
#include "WebSocketUnitPeer.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/StreamCopier.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace SorvaneTest {

namespace {

// Out-of-range levels saturate: -20 dB gives 214, and +1 dB gives 254 like 0 dB.
std::uint8_t levelByte(double db)
{
    // Each level byte is (dB + 127) * 2: 0 is -127 dB, 254 is 0 dB.
    double clamped = std::clamp(db, -127.0, 0.0);
    return static_cast<std::uint8_t>(std::lround((clamped + 127.0) * 2.0));
}

} // namespace

FakeUnit::FakeUnit(const std::string& address, FakeUnitScenario scenario)
    : address_(address), scenario_(std::move(scenario))
{
    telnet_ = std::make_unique<TelnetUnitPeer>(address, kTelnetPort);
    telnet_->setBanner(scenario_.banner);
    telnet_->setStateDump(scenario_.telnetState);
    webSocket_ = std::make_unique<WebSocketUnitPeer>(address, kWebPort);
    webSocket_->setTree(scenario_.tree);
    webSocket_->setHttpHandler([this](Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) {
        if (request.getURI() != "/rest/monitoring/meters/" || request.getMethod() != "POST") {
            response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_NOT_FOUND);
            response.setContentLength(0);
            response.send();
            return;
        }
        std::string body;
        Poco::StreamCopier::copyToString(request.stream(), body);
        // A body with "true" anywhere switches the meters on; any other body, even an empty one,
        // switches them off.
        switchMeters(body.find("true") != std::string::npos);
        response.setStatus(Poco::Net::HTTPResponse::HTTP_OK);
        response.setContentLength(0);
        response.send();
    });
    // Started last, because the thread reads the address and scenario at once.
    meters_ = std::thread([this] { sendMeters(); });
}

FakeUnit::~FakeUnit()
{
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between
        // testing its condition and sleeping, which would hang the join.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    meters_.join();
    webSocket_.reset();
    telnet_.reset();
}

void FakeUnit::switchMeters(bool on)
{
    {
        std::lock_guard lock(mutex_);
        metersOn_ = on;
    }
    changed_.notify_all();
}

std::vector<std::uint8_t> FakeUnit::meterDatagram(const std::vector<FakeUnitScenario::MeterChannel>& channels, bool post)
{
    // At most 58 channels fit in 504 bytes; further ones are dropped.
    const std::size_t count = std::min<std::size_t>(channels.size(), (504 - 40) / 8);
    const std::size_t size = 40 + 8 * count;
    std::vector<std::uint8_t> data(size, 0);
    data[0] = 0x72;
    data[1] = 0xF8;
    data[2] = 0x1F;
    // Total size, low byte first: 504 is stored as F8 01.
    data[4] = static_cast<std::uint8_t>(size & 0xff);
    data[5] = static_cast<std::uint8_t>(size >> 8);
    // Flags, big-endian: a level kind in bits 0-2; bit 4 marks the datagrams taken before the processing.
    data[11] = post ? 0x01 : 0x11;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& channel = channels[i];
        // Eight bytes per channel: id, three levels, then the label mask, lowest byte first.
        std::uint8_t* entry = &data[40 + 8 * i];
        entry[0] = static_cast<std::uint8_t>(channel.id);
        entry[1] = levelByte(channel.peakDb);
        entry[2] = levelByte(channel.peakDb + 1.5);
        entry[3] = levelByte(channel.rmsDb);
        for (int b = 0; b < 4; ++b)
            entry[4 + b] = static_cast<std::uint8_t>(channel.labelMask >> (8 * b));
    }
    return data;
}

void FakeUnit::sendMeters()
{
    Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress(address_, 0), false);
    const Poco::Net::SocketAddress target("127.0.0.1", kMetersPort);
    // The rate must not be zero; 20 per second gives 50000 microseconds.
    const auto period = std::chrono::microseconds(1000000 / scenario_.metersRate);
    auto next = std::chrono::steady_clock::now();
    for (std::uint64_t tick = 0;; ++tick) {
        std::unique_lock lock(mutex_);
        if (!metersOn_)
            changed_.wait(lock, [this] { return stopping_ || metersOn_; });
        else
            changed_.wait_until(lock, next, [this] { return stopping_ || !metersOn_; });
        if (stopping_)
            return;
        if (!metersOn_)
            continue;
        // Released before sending, so switching or stopping never waits for the socket.
        lock.unlock();
        // Being switched on can end the wait before the next tick is due.
        if (std::chrono::steady_clock::now() < next)
            continue;
        next += period;
        // A fresh copy each tick keeps the swing, at most 3 dB either way, around the scenario's
        // levels instead of accumulating.
        auto channels = scenario_.meters;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            double swing = 3.0 * std::sin(static_cast<double>(tick) * 0.21 + static_cast<double>(i));
            channels[i].peakDb += swing;
            channels[i].rmsDb += swing;
        }
        try {
            for (bool post : {false, true}) {
                auto datagram = meterDatagram(channels, post);
                socket.sendTo(datagram.data(), static_cast<int>(datagram.size()), target);
                // Counts only sends that did not throw; a throw on the first datagram also skips
                // the second.
                ++datagrams_;
            }
        } catch (const std::exception&) {
            // Nobody listens yet: a unit keeps sending all the same.
        }
    }
}

} // namespace SorvaneTest
