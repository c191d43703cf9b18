// The fake unit on its own ports, in a private network namespace: its telnet side greets, its meters switch
// starts datagrams of both kinds from its address, its scenario file is checked.

#include "FakeUnit.h"
#include "TelnetUnitPeer.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <stdexcept>

using SorvaneTest::FakeUnit;
using SorvaneTest::FakeUnitScenario;

// Connects as a plain TCP client and sends nothing, so whatever arrives is the greeting the unit
// sends by itself.
TEST(FakeUnitTest, TheTelnetSideGreetsWithTheScenariosBanner)
{
    auto scenario = FakeUnitScenario::defaults();
    scenario.banner = "Welcome on Sorvane Vantorix (Version 4.0.0, ID 77)";
    FakeUnit unit("127.0.0.60", scenario);
    Poco::Net::StreamSocket socket(Poco::Net::SocketAddress("127.0.0.60", FakeUnit::kTelnetPort));
    socket.setReceiveTimeout(Poco::Timespan(3, 0));
    char buffer[128] = {};
    // One byte of the zeroed buffer stays unused, so the text is still terminated when the
    // assertion below prints it.
    int got = socket.receiveBytes(buffer, sizeof buffer - 1);
    ASSERT_GT(got, 0);
    // Only the beginning is compared, which leaves room for a line end or further text after the
    // banner.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)).rfind(scenario.banner, 0), 0u) << buffer;
}

TEST(FakeUnitTest, TheMetersSwitchStartsDatagramsOfBothKindsFromTheUnitsAddress)
{
    // The receiver is bound before the meters go on, so the first datagrams already find a socket.
    Poco::Net::DatagramSocket receiver(Poco::Net::SocketAddress("127.0.0.1", FakeUnit::kMetersPort), true);
    receiver.setReceiveTimeout(Poco::Timespan(3, 0));
    FakeUnit unit("127.0.0.61", FakeUnitScenario::defaults());
    // Each call opens its own HTTP connection and hands back just the status.
    auto post = [](const std::string& body) {
        Poco::Net::HTTPClientSession session("127.0.0.61", FakeUnit::kWebPort);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, "/rest/monitoring/meters/",
                                       Poco::Net::HTTPMessage::HTTP_1_1);
        request.setContentType("application/json");
        request.setContentLength(static_cast<std::streamsize>(body.size()));
        session.sendRequest(request) << body;
        Poco::Net::HTTPResponse response;
        session.receiveResponse(response);
        return response.getStatus();
    };
    EXPECT_EQ(post("{\"b_enabled\": true}"), Poco::Net::HTTPResponse::HTTP_OK);
    // Bit 0x10 of byte 11 marks a datagram taken before the processing. The order of the kinds is
    // not assumed: up to six datagrams are read, until both have been seen.
    bool sawPre = false, sawPost = false;
    for (int i = 0; i < 6 && !(sawPre && sawPost); ++i) {
        unsigned char data[504];
        Poco::Net::SocketAddress sender;
        int size = receiver.receiveFrom(data, sizeof data, sender);
        // 40 bytes of header and 8 for each of the two default channels make 56, the number byte 4
        // must repeat.
        ASSERT_EQ(size, 40 + 8 * 2);
        EXPECT_EQ(sender.host().toString(), "127.0.0.61");
        EXPECT_EQ(data[0], 0x72);
        EXPECT_EQ(data[4], size);
        // Channel records start at 40 and 48, with the label mask in their fifth byte: "L" is bit
        // 0, so 1, and "R" is bit 1, so 2.
        EXPECT_EQ(data[40 + 4], 1) << "the first channel is L";
        EXPECT_EQ(data[48 + 4], 2) << "the second channel is R";
        (data[11] & 0x10 ? sawPre : sawPost) = true;
    }
    EXPECT_TRUE(sawPre && sawPost);
    EXPECT_TRUE(unit.metersOn());
    // The switch is tried in both directions, and metersOn must already have followed when the
    // HTTP answer is in.
    EXPECT_EQ(post("{\"b_enabled\": false}"), Poco::Net::HTTPResponse::HTTP_OK);
    EXPECT_FALSE(unit.metersOn());
}

TEST(FakeUnitScenarioTest, AScenarioFileFillsWhatItNamesAndRefusesWhatDoesNotRead)
{
    auto scenario = FakeUnitScenario::parse(
        R"({"telnet": {"state": ["MUTE 1", "OK"]}, "meters": {"rate": 10, "channels": [{"id": 3, "label": "LFE"}]}})");
    EXPECT_EQ(scenario.telnetState, (std::vector<std::string>{"MUTE 1", "OK"}));
    // The text has a "telnet" part without a banner, so this shows that defaults are kept per
    // field, not per part.
    EXPECT_EQ(scenario.banner, FakeUnitScenario::defaults().banner);
    EXPECT_EQ(scenario.metersRate, 10);
    ASSERT_EQ(scenario.meters.size(), 1u);
    EXPECT_EQ(scenario.meters[0].labelMask, 8u);
    // In turn: no JSON at all, an array instead of an object, a string where a list belongs, a
    // rate below 1, a tree that is no object, and a channel without its id.
    for (const char* bad : {"", "[]", R"({"telnet": {"state": "MUTE 1"}})", R"({"meters": {"rate": 0}})",
                            R"({"tree": []})", R"({"meters": {"channels": [{"label": "L"}]}})"})
        EXPECT_THROW(FakeUnitScenario::parse(bad), std::invalid_argument) << bad;
    // One channel with its peak at the top of the range and its RMS at the bottom. The record
    // starts at byte 40; its second byte holds the peak and its fourth the RMS.
    auto datagram = FakeUnit::meterDatagram({{0, 1, 0.0, -127.0}}, true);
    EXPECT_EQ(datagram[41], 254) << "0 dB";
    EXPECT_EQ(datagram[43], 0) << "-127 dB";
    // The post kind leaves bit 0x10 clear, the bit the datagram test above sorts by.
    EXPECT_EQ(datagram[11], 0x01);
}
