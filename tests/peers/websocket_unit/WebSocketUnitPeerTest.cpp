// The fake unit itself must speak the protocol right, or every client test built on it proves nothing.
#include "WebSocketUnitPeer.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/WebSocket.h>

#include <gtest/gtest.h>

using SorvaneTest::WebSocketUnitPeer;
using Poco::Net::WebSocket;

namespace {

// Gathers frames until the buffer holds one whole record: a 4-byte big-endian length, then that
// many bytes. With a length of 00 00 00 14 the loop ends at 24 bytes. The size is tested before
// the prefix is read, so a first frame shorter than 4 bytes is simply added to. A closed
// connection ends the loop early and returns what came so far, which then fails the caller's
// comparison.
std::string receiveRecord(WebSocket& socket)
{
    std::string buffer;
    char frame[4096];
    socket.setReceiveTimeout(Poco::Timespan(3, 0));
    while (buffer.size() < 4
           || buffer.size() < 4 + ((std::uint32_t(static_cast<unsigned char>(buffer[0])) << 24) | (std::uint32_t(static_cast<unsigned char>(buffer[1])) << 16)
                                   | (std::uint32_t(static_cast<unsigned char>(buffer[2])) << 8) | std::uint32_t(static_cast<unsigned char>(buffer[3])))) {
        int flags = 0;
        const int n = socket.receiveFrame(frame, sizeof frame, flags);
        if (n <= 0)
            break;
        buffer.append(frame, std::size_t(n));
    }
    return buffer;
}

} // namespace

TEST(WebSocketUnitPeer, AnswersGetSubAndSet)
{
    WebSocketUnitPeer peer("127.0.0.90", 0);
    peer.setTree(R"({"config":{"product_id":42},"vantorix":{"volume":{"volume":-20.0,"mute":false}}})");
    // Splitting makes the replies below depend on the loop in receiveRecord; a single receiveFrame
    // would give only part of a record.
    peer.setSplitRecords(true);

    Poco::Net::HTTPClientSession session("127.0.0.90", peer.port());
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, "/ws", Poco::Net::HTTPMessage::HTTP_1_1);
    Poco::Net::HTTPResponse response;
    WebSocket socket(session, request, response);

    auto send = [&](int type, const std::string& path, const std::string& payload) {
        const std::string bytes = WebSocketUnitPeer::record(type, path, payload);
        socket.sendFrame(bytes.data(), int(bytes.size()), WebSocket::FRAME_BINARY);
    };
    send(0, "/config", "");
    EXPECT_EQ(receiveRecord(socket), WebSocketUnitPeer::record(0, "/config", R"({"product_id":42})"));
    send(1, "/vantorix/volume", "");
    // The subscription is answered with the current value as a type 4 record, its members sorted,
    // so mute comes first although the tree was set with volume first.
    EXPECT_EQ(receiveRecord(socket), WebSocketUnitPeer::record(4, "/vantorix/volume", R"({"mute":false,"volume":-20.0})"));
    send(3, "/vantorix/volume", R"({"mute":true})");
    EXPECT_EQ(receiveRecord(socket), WebSocketUnitPeer::record(4, "/vantorix/volume", R"({"mute":true})"));
    EXPECT_EQ(peer.treeText("/vantorix/volume/mute"), "true");
    // Nothing is subscribed at /list, so no echo is read for these two. In the merge a null
    // element keeps the old one: [1,2,3] with [null,null,7] becomes [1,2,7].
    send(3, "/list", "[1,2,3]");
    send(3, "/list", "[null,null,7]");
    // Five records were sent, so the fifth pop waits until the last one has arrived; reading the
    // tree earlier could miss it.
    ASSERT_TRUE(peer.popRecordWait());
    ASSERT_TRUE(peer.popRecordWait());
    ASSERT_TRUE(peer.popRecordWait());
    ASSERT_TRUE(peer.popRecordWait());
    ASSERT_TRUE(peer.popRecordWait());
    EXPECT_EQ(peer.treeText("/list"), "[1,2,7]");
    EXPECT_EQ(peer.subscriptions(), std::vector<std::string>{"/vantorix/volume"});
}
