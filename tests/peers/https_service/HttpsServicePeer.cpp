#include "HttpsServicePeer.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/StreamCopier.h>

#include <cctype>
#include <thread>

namespace SorvaneTest {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string HttpsServicePeer::Request::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

HttpsServicePeer::HttpsServicePeer(const std::string& address, std::uint16_t port,
                                   const TestCertificates& certificates)
    : _address(address)
{
    Poco::Net::initializeSSL();
    Poco::Net::Context::Ptr context(new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE,
                                                           certificates.keyFile(), certificates.certificateFile(), "",
                                                           Poco::Net::Context::VERIFY_NONE));
    _server = std::make_unique<HttpServerHost>(
        Poco::Net::SecureServerSocket(Poco::Net::SocketAddress(address, port), 64, context),
        [this](auto& request, auto& response, RequestDrain::Pass& pass) { handle(request, response, pass); });
}

HttpsServicePeer::~HttpsServicePeer()
{
    _server.reset();
    Poco::Net::uninitializeSSL();
}

std::string HttpsServicePeer::host() const
{
    return _address + ":" + std::to_string(_server->port());
}

void HttpsServicePeer::setHandler(const std::string& path, Handler handler)
{
    std::lock_guard lock(_mutex);
    _handlers[path] = std::move(handler);
}

std::vector<HttpsServicePeer::Request> HttpsServicePeer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

void HttpsServicePeer::handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                              RequestDrain::Pass& pass)
{
    Request seen;
    seen.method = request.getMethod();
    seen.uri = request.getURI();
    for (const auto& header : request)
        seen.headers.emplace_back(header.first, header.second);
    Poco::StreamCopier::copyToString(request.stream(), seen.body);

    Handler handler;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(seen);
        if (const auto it = _handlers.find(seen.uri); it != _handlers.end())
            handler = it->second;
    }
    const Reply reply = handler ? handler(seen) : Reply{404, "", {}, {}};
    if (reply.delay.count() > 0 && pass.pause(reply.delay))
        return;
    response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.status));
    for (const auto& [name, value] : reply.headers)
        response.add(name, value);
    response.setContentType("application/json");
    response.setContentLength(static_cast<std::streamsize>(reply.body.size()));
    response.send() << reply.body;
}

} // namespace SorvaneTest
