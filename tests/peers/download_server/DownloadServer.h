#pragma once

#include "HttpServerHost.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace SorvaneTest {

// A scripted image server for the misbehaviours a real one shows rarely. Paths (any query is ignored):
//   /image      the image, with its length
//   /chunked    the image without a length (chunked)
//   /slow       the image in 16 KiB pieces, a pause after each
//   /missing    404
//   /redirect/N a redirection to /redirect/N-1; /redirect/0 is the image
//   /redirect-file  a redirection to a file:// URL
//   /truncated  announces the image's length, sends half of it and closes the connection
//   /stall      sends the headers (no length) and then nothing until the server stops
// The server runs its connections on its own threads.
class DownloadServer {
public:
    DownloadServer(const std::string& address, std::uint16_t port);
    ~DownloadServer();
    DownloadServer(const DownloadServer&) = delete;
    DownloadServer& operator=(const DownloadServer&) = delete;

    std::uint16_t port() const;
    // "http://address:port" followed by the path.
    std::string url(const std::string& path) const;

    void setImage(std::string bytes);
    void setSlowPause(std::chrono::milliseconds pause);
    // Requests seen for a path (the part before any query).
    int count(const std::string& path) const;
    // Waits until a request for the path has arrived.
    bool waitForRequest(const std::string& path, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

private:
    void handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                RequestDrain::Pass& pass);

    std::string _address;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::string _image;
    std::chrono::milliseconds _slowPause{20};
    std::map<std::string, int> _counts;
    std::unique_ptr<HttpServerHost> _server;
};

} // namespace SorvaneTest
