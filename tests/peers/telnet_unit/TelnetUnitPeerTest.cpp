#include "TelnetUnitPeer.h"

#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using SorvaneTest::TelnetUnitPeer;

namespace {

// Reads until `count` line feeds came or the socket times out.
std::string readLines(Poco::Net::StreamSocket& socket, int count)
{
    std::string text;
    char bytes[512];
    while (std::count(text.begin(), text.end(), '\n') < count) {
        const int n = socket.receiveBytes(bytes, sizeof bytes);
        if (n <= 0)
            break;
        text.append(bytes, std::size_t(n));
    }
    return text;
}

} // namespace

TEST(TelnetUnitPeer, RunsTheSessionAndAnswersSetters)
{
    TelnetUnitPeer peer("127.0.0.40");
    peer.setStateDump({"MUTE 0", "VOLUME -20.0"});
    Poco::Net::StreamSocket client(Poco::Net::SocketAddress("127.0.0.40", peer.port()));
    client.setReceiveTimeout(Poco::Timespan(3, 0));
    EXPECT_EQ(readLines(client, 1), std::string(TelnetUnitPeer::kDefaultBanner) + "\n");
    client.sendBytes("id euconGateway\n", 16);
    EXPECT_EQ(readLines(client, 1), "OK\n");
    client.sendBytes("get_current_state\n", 18);
    EXPECT_EQ(readLines(client, 3), "MUTE 0\nVOLUME -20.0\nOK\n");
    client.sendBytes("mute 1\r\nuse_bass_mnagmt 1\n", 26);
    EXPECT_EQ(readLines(client, 2), "MUTE 1\nBASS_MANAGEMENT 1 FREQ 80\n");
    EXPECT_EQ(peer.commands(),
              (std::vector<std::string>{"id euconGateway", "get_current_state", "mute 1", "use_bass_mnagmt 1"}));
    EXPECT_EQ(peer.popCommandWait(), "id euconGateway");
}

TEST(TelnetUnitPeer, ScriptedResponsesAndByeClosing)
{
    TelnetUnitPeer peer("127.0.0.41");
    peer.setLineEnd("\r\n");
    peer.addResponse("mute", {"MUTE 0", "OK"});
    Poco::Net::StreamSocket client(Poco::Net::SocketAddress("127.0.0.41", peer.port()));
    client.setReceiveTimeout(Poco::Timespan(3, 0));
    readLines(client, 1);
    client.sendBytes("mute 1\n", 7);
    EXPECT_EQ(readLines(client, 2), "MUTE 0\r\nOK\r\n");
    client.sendBytes("bye\n", 4);
    char byte;
    EXPECT_EQ(client.receiveBytes(&byte, 1), 0) << "the unit closes after bye";
    client.close();
    EXPECT_TRUE(peer.waitForDisconnection());
}
