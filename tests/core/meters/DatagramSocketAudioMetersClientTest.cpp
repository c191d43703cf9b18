/*
 * Drives a DatagramSocketAudioMetersClient against a MeterUnit on loopback, which records the HTTP
 * switch requests and sends the datagrams. connect() posts the switch-on request before it opens
 * the UDP port, so a refused request leaves no socket and a failed bind needs a switch-off
 * request. Accepted datagrams come back as AudioMetersNotification and socket changes as
 * socketEvent. The fixture records both under one mutex, and the tests read them through next()
 * and seenStatuses().
 */
#include "meters/DatagramSocketAudioMetersClient.h"

#include "LogCapture.h"
#include "MeterUnit.h"
#include "base/NotificationPosting.h"
#include "base/Logger.h"

#include <Poco/Delegate.h>
#include <Poco/NObserver.h>
#include <Poco/Net/DatagramSocket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace Sorvane::Communication::AudioMeters;
using Sorvane::Notification::AudioMetersNotification;
using Sorvane::Testing::MeterUnit;
using Sorvane::Testing::meterDatagram;

namespace {

// The unit listens on port 80 of the first address; the second serves as a foreign sender and has
// no HTTP server.
constexpr const char* kUnit = "127.0.0.181";
constexpr const char* kStranger = "127.0.0.182";
// Written as MeterUnit records a request. 19 and 20 are the body lengths, one apart because false
// is a letter longer than true.
constexpr const char* kSwitchOn = "POST /rest/monitoring/meters/ application/json 19 {\"b_enabled\": true}";
constexpr const char* kSwitchOff = "POST /rest/monitoring/meters/ application/json 20 {\"b_enabled\": false}";

bool portIsFree(int port)
{
    try {
        // Binds the wildcard address without address reuse, so a socket that still holds the port
        // makes the constructor throw. The probe gives the port up again on return.
        Poco::Net::DatagramSocket probe(Poco::Net::SocketAddress(Poco::Net::IPAddress(), port), false);
        return true;
    } catch (const Poco::Exception&) {
        return false;
    }
}

class DatagramSocketAudioMetersClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.clear();
        // Observer and delegate are in place before a test can connect, so the first status and
        // the first datagram are not missed.
        Sorvane::Notification::addNotificationObserver(observer);
        client->socketEvent += Poco::delegate(this, &DatagramSocketAudioMetersClientTest::onSocket);
    }
    void TearDown() override
    {
        // The client goes first, while the observer, mutex and lists that its callbacks use are
        // still alive.
        client.reset();
        Sorvane::Notification::removeNotificationObserver(observer);
    }

    void onMeters(const Poco::AutoPtr<AudioMetersNotification>& n)
    {
        std::lock_guard lock(mutex);
        // One string per notification: no channels gives an empty string, which stays distinct
        // from the "none" that next() returns on a time-out.
        std::string ids;
        for (const auto& channel : n->channels())
            ids += std::to_string(channel.channelId) + ",";
        received.push_back(ids);
        arrived.notify_all();
    }

    void onSocket(const void*, const DatagramSocketAudioMetersClient::SocketClientArgs& args)
    {
        std::lock_guard lock(mutex);
        // Time-outs (1) come whenever no datagram arrived for a while.
        if (args.status != 1)
            statuses.push_back(args.status);
    }

    std::vector<int> seenStatuses()
    {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, so a test can compare it while onSocket may still
        // append.
        return statuses;
    }

    // Waits for the next notification's channel ids ("1,2,"), or "none" after a while.
    std::string next(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a notification that came in earlier is
        // returned at once. The index taken moves past it, and no entry is read twice.
        if (!arrived.wait_for(lock, wait, [&] { return taken < received.size(); }))
            return "none";
        return received[taken++];
    }

    SorvaneTest::LogCapture log;
    MeterUnit unit{kUnit};
    std::unique_ptr<DatagramSocketAudioMetersClient> client = std::make_unique<DatagramSocketAudioMetersClient>();
    Poco::NObserver<DatagramSocketAudioMetersClientTest, AudioMetersNotification> observer{
        *this, &DatagramSocketAudioMetersClientTest::onMeters};
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> received;
    std::size_t taken = 0;
    std::vector<int> statuses;
};

TEST_F(DatagramSocketAudioMetersClientTest, SwitchesOnReceivesAndSwitchesOff)
{
    ASSERT_TRUE(client->connect(kUnit, 48000));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(unit.requests(), std::vector<std::string>{kSwitchOn});
    EXPECT_EQ(log.count(
                  "[network/meters] LiveMeters datagram socket request UDP meters on address http://127.0.0.181:80"),
              1);

    MeterUnit::send(meterDatagram({1, 2, 3}), kUnit);
    EXPECT_EQ(next(), "1,2,3,");
    MeterUnit::send(meterDatagram({}), kUnit);
    EXPECT_EQ(next(), "");
    EXPECT_EQ(log.count("[sorvane/notification] AudioMetersNotification"), 0); // posted quietly

    client->disconnect();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(unit.requests(), (std::vector<std::string>{kSwitchOn, kSwitchOff}));
    EXPECT_TRUE(portIsFree(48000));
    EXPECT_EQ(seenStatuses(), (std::vector<int>{0, 100, 200}));
    client->disconnect(); // not connected: nothing more is sent
    EXPECT_EQ(unit.requests().size(), 2u);
    // The second disconnect still raises one event, 104, although it sent no request.
    EXPECT_EQ(seenStatuses(), (std::vector<int>{0, 100, 200, 104}));
}

TEST_F(DatagramSocketAudioMetersClientTest, DropsStrangersShortAndMalformedDatagramsAndGoesOn)
{
    ASSERT_TRUE(client->connect(kUnit, 48000));
    for (int i = 0; i < 3; ++i)
        MeterUnit::send(meterDatagram({9}), kStranger);
    MeterUnit::send({}, kUnit);                     // empty
    MeterUnit::send({0x72, 0xF8, 0x1F}, kUnit);     // too short
    MeterUnit::send(meterDatagram({8}, 0x0001), kUnit);    // the other kind
    auto lying = meterDatagram({7});
    // Byte 4 is the low byte of the length field; 49 no longer matches the 48 bytes sent, which
    // the decoder rejects.
    lying[4] = 49;
    MeterUnit::send(lying, kUnit);
    // Sent last, so getting 5 first shows that the datagrams before it were dropped and that the
    // client still receives.
    MeterUnit::send(meterDatagram({5}), kUnit);
    EXPECT_EQ(next(), "5,");
    // Without this wait, a datagram wrongly accepted after the 5 would go unnoticed.
    EXPECT_EQ(next(std::chrono::milliseconds(200)), "none");
    // One warning for the burst, however many datagrams it held; malformed ones from the unit say nothing.
    EXPECT_EQ(log.count("LiveMeters DatagramSocket client: Wrong incoming packet !"), 1);
}

TEST_F(DatagramSocketAudioMetersClientTest, ModeSelectsTheKindOfDatagram)
{
    client->setMode(true);
    ASSERT_TRUE(client->connect(kUnit, 48000));
    // The kind that the current mode refuses is sent first each time, so its id would be the one
    // returned if it got through.
    MeterUnit::send(meterDatagram({1}), kUnit);
    MeterUnit::send(meterDatagram({2}, 0x0001), kUnit);
    EXPECT_EQ(next(), "2,");
    // Changed while connected: the new mode must apply to the open socket without another
    // connect(). The 2 has been taken by now, so it cannot be mistaken for a result of the new
    // mode.
    client->setMode(false);
    MeterUnit::send(meterDatagram({3}, 0x0001), kUnit);
    MeterUnit::send(meterDatagram({4}), kUnit);
    EXPECT_EQ(next(), "4,");
}

TEST_F(DatagramSocketAudioMetersClientTest, FailedSwitchRequestLeavesNothingOpen)
{
    unit.setStatus(Poco::Net::HTTPResponse::HTTP_INTERNAL_SERVER_ERROR);
    EXPECT_FALSE(client->connect(kUnit, 48000));
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(portIsFree(48000));
    EXPECT_EQ(log.count("[network/meters] LiveMeters datagram socket request answered HTTP 500 Internal Server Error"),
              1);

    // Nobody listens on the stranger's port 80.
    EXPECT_FALSE(client->connect(kStranger, 48000));
    // A refused HTTP connection must end like an error answer, with the port left unbound.
    EXPECT_TRUE(portIsFree(48000));

    EXPECT_TRUE(seenStatuses().empty()); // no socket was ever opened

    unit.setStatus(Poco::Net::HTTPResponse::HTTP_OK);
    // The same client connects after two failures, so neither may leave state behind that blocks
    // it.
    EXPECT_TRUE(client->connect(kUnit, 48000));
}

TEST_F(DatagramSocketAudioMetersClientTest, BusyPortFailsAndSwitchesTheMetersOffAgain)
{
    // Holds the meter port for the whole test, so the client's own bind fails after its HTTP
    // request has succeeded.
    Poco::Net::DatagramSocket holder(Poco::Net::SocketAddress(Poco::Net::IPAddress(), 48000), false);
    EXPECT_FALSE(client->connect(kUnit, 48000));
    // The unit was asked to send, and then not to.
    EXPECT_EQ(unit.requests(), (std::vector<std::string>{kSwitchOn, kSwitchOff}));
    // A full session gives 0, 100 and 200; here 102 stands in place of the first two.
    EXPECT_EQ(seenStatuses(), (std::vector<int>{102, 200}));
}

} // namespace
