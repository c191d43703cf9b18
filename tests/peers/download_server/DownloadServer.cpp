#include "DownloadServer.h"

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>

#include <algorithm>
#include <thread>

namespace SorvaneTest {

DownloadServer::DownloadServer(const std::string& address, std::uint16_t port)
    : _address(address),
      _server(std::make_unique<HttpServerHost>(
          Poco::Net::ServerSocket(Poco::Net::SocketAddress(address, port)),
          [this](auto& request, auto& response, RequestDrain::Pass& pass) { handle(request, response, pass); }, 64))
{
}

DownloadServer::~DownloadServer() = default;

std::uint16_t DownloadServer::port() const
{
    return _server->port();
}

std::string DownloadServer::url(const std::string& path) const
{
    return "http://" + _address + ":" + std::to_string(port()) + path;
}

void DownloadServer::setImage(std::string bytes)
{
    std::lock_guard lock(_mutex);
    _image = std::move(bytes);
}

void DownloadServer::setSlowPause(std::chrono::milliseconds pause)
{
    std::lock_guard lock(_mutex);
    _slowPause = pause;
}

int DownloadServer::count(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    const auto it = _counts.find(path);
    return it == _counts.end() ? 0 : it->second;
}

bool DownloadServer::waitForRequest(const std::string& path, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _counts.count(path) != 0; });
}

void DownloadServer::handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                            RequestDrain::Pass& pass)
{
    const std::string uri = request.getURI();
    const std::string path = uri.substr(0, uri.find('?'));
    std::string image;
    std::chrono::milliseconds pause;
    {
        std::lock_guard lock(_mutex);
        ++_counts[path];
        image = _image;
        pause = _slowPause;
    }
    _changed.notify_all();
    response.setContentType("application/octet-stream");

    if (path == "/image" || path == "/redirect/0") {
        response.setContentLength(static_cast<std::streamsize>(image.size()));
        response.send() << image;
    } else if (path == "/chunked") {
        response.setChunkedTransferEncoding(true);
        response.send() << image;
    } else if (path == "/slow") {
        response.setContentLength(static_cast<std::streamsize>(image.size()));
        std::ostream& out = response.send();
        for (std::size_t at = 0; at < image.size() && out; at += 16384) {
            out.write(image.data() + at, static_cast<std::streamsize>(std::min<std::size_t>(16384, image.size() - at)));
            out.flush();
            if (pass.pause(pause))
                return;
        }
    } else if (path == "/redirect-file") {
        response.redirect("file:///etc/hostname", Poco::Net::HTTPResponse::HTTP_FOUND);
    } else if (path.rfind("/redirect/", 0) == 0) {
        const int n = std::stoi(path.substr(10));
        response.redirect("/redirect/" + std::to_string(n - 1), Poco::Net::HTTPResponse::HTTP_FOUND);
    } else if (path == "/truncated" || path == "/stall") {
        if (path == "/stall")
            response.setChunkedTransferEncoding(true);
        else
            response.setContentLength(static_cast<std::streamsize>(image.size()));
        std::ostream& out = response.send();
        const std::size_t part = path == "/truncated" ? image.size() / 2 : 0;
        out.write(image.data(), static_cast<std::streamsize>(part));
        out.flush();
        if (path == "/stall")
            pass.pause(std::chrono::seconds(120));
        // Leaving without the rest: the connection closes (no keep-alive) short of the announced length.
    } else {
        response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_NOT_FOUND);
        response.setContentLength(9);
        response.send() << "not found";
    }
}

} // namespace SorvaneTest
