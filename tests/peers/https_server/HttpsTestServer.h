#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Poco::Net {
class HTTPServer;
}

namespace SorvaneTest {

// An HTTPS server on 127.0.0.1 (a port of the kernel's choice) with a self-signed certificate for that address,
// made when the server starts; clients trust it through caFile(). Each request is answered by the handler and
// recorded. Threads: the server answers on its own threads; the accessors are safe from any thread.
class HttpsTestServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit HttpsTestServer(Handler handler);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // "https://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;
    // The certificate that signs the server, in PEM.
    std::string caFile() const { return (folder_ / "certificate.pem").string(); }
    std::vector<Request> requests() const;

private:
    class Factory;
    void record(Request request);

    Handler handler_;
    std::filesystem::path folder_;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::unique_ptr<Poco::Net::HTTPServer> server_;
};

} // namespace SorvaneTest
