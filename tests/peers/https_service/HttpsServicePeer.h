#pragma once

#include "HttpServerHost.h"
#include "TestCertificates.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace SorvaneTest {

// An HTTPS server on loopback presenting a certificate of a test authority, answering each path through the
// function a test gives it (404 for any other path) and keeping every request with its headers in the order
// they came. The server runs its connections on its own threads.
class HttpsServicePeer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Request {
        std::string method;
        std::string uri;
        Headers headers;
        std::string body;
        // The first value of a header of that name, any case; empty when absent.
        std::string header(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string body;
        Headers headers;
        std::chrono::milliseconds delay{0}; // before the answer
    };
    using Handler = std::function<Reply(const Request&)>;

    HttpsServicePeer(const std::string& address, std::uint16_t port, const TestCertificates& certificates);
    ~HttpsServicePeer();
    HttpsServicePeer(const HttpsServicePeer&) = delete;
    HttpsServicePeer& operator=(const HttpsServicePeer&) = delete;

    // "address:port", as the client's service host setting holds it.
    std::string host() const;
    void setHandler(const std::string& path, Handler handler);
    std::vector<Request> requests() const;

private:
    void handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                RequestDrain::Pass& pass);

    std::string _address;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _handlers;
    std::vector<Request> _requests;
    std::unique_ptr<HttpServerHost> _server;
};

} // namespace SorvaneTest
