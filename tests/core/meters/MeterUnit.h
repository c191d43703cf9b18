#pragma once

#include "HttpServerHost.h"

#include <Poco/Net/DatagramSocket.h>
#include <Poco/StreamCopier.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Testing {

// The meter side of a unit: its HTTP interface on address:80, which records every request as
// "<method> <uri> <content type> <content length> <body>" and answers with a settable status, and a UDP sender
// from any loopback address.
class MeterUnit {
public:
    explicit MeterUnit(const std::string& address)
        : _server(Poco::Net::ServerSocket(Poco::Net::SocketAddress(address, 80), true),
                  [this](auto& request, auto& response, auto&) { serve(request, response); })
    {
    }
    MeterUnit(const MeterUnit&) = delete;
    MeterUnit& operator=(const MeterUnit&) = delete;

    void setStatus(Poco::Net::HTTPResponse::HTTPStatus status) { _status = status; }

    std::vector<std::string> requests()
    {
        std::lock_guard lock(_mutex);
        return _requests;
    }

    // Sends one datagram from address (any free port) to the local meter port.
    static void send(const std::vector<std::uint8_t>& data, const std::string& from, int port = 48000)
    {
        Poco::Net::DatagramSocket socket(Poco::Net::SocketAddress(from, 0), false);
        socket.sendTo(data.data(), static_cast<int>(data.size()), Poco::Net::SocketAddress("127.0.0.1", port));
    }

private:
    void serve(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
    {
        std::string body;
        Poco::StreamCopier::copyToString(request.stream(), body);
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(request.getMethod() + " " + request.getURI() + " " + request.getContentType() + " " +
                                std::to_string(request.getContentLength()) + " " + body);
        }
        response.setStatusAndReason(_status);
        response.setContentLength(0);
        response.send();
    }

    std::mutex _mutex;
    std::vector<std::string> _requests;
    std::atomic<Poco::Net::HTTPResponse::HTTPStatus> _status{Poco::Net::HTTPResponse::HTTP_OK};
    // Last: stopped first, while the members its handlers use still live.
    SorvaneTest::HttpServerHost _server;
};

// A datagram with one channel per id given, of the kind that mode false takes unless flags say otherwise.
inline std::vector<std::uint8_t> meterDatagram(const std::vector<std::uint8_t>& ids, std::uint16_t flags = 0x0011)
{
    const std::size_t size = 40 + 8 * ids.size();
    std::vector<std::uint8_t> data(size, 0);
    data[0] = 0x72;
    data[1] = 0xF8;
    data[2] = 0x1F;
    data[4] = static_cast<std::uint8_t>(size);
    data[10] = static_cast<std::uint8_t>(flags >> 8);
    data[11] = static_cast<std::uint8_t>(flags);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        data[40 + 8 * i] = ids[i];
        data[41 + 8 * i] = 0xFE;
    }
    return data;
}

} // namespace Sorvane::Testing
