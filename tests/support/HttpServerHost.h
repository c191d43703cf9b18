#pragma once

// The server under a fake HTTP peer: Poco's HTTPServer on a given socket, every request handed to one function
// with a pass of the peer's drain, no keep-alive. Stopping it ends the pauses of the requests still being
// answered, stops the server and waits for them, so no handler outlives the peer.

#include "RequestDrain.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace SorvaneTest {

class HttpServerHost {
public:
    using Serve = std::function<void(Poco::Net::HTTPServerRequest&, Poco::Net::HTTPServerResponse&,
                                     RequestDrain::Pass&)>;

    HttpServerHost(const Poco::Net::ServerSocket& socket, Serve serve, int maxThreads = 16) : _serve(std::move(serve))
    {
        auto* params = new Poco::Net::HTTPServerParams;
        params->setKeepAlive(false);
        params->setMaxThreads(maxThreads);
        _server = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), socket, params);
        _server->start();
    }
    ~HttpServerHost()
    {
        _drain.stop();
        _server->stopAll(true);
        _drain.wait();
    }
    HttpServerHost(const HttpServerHost&) = delete;
    HttpServerHost& operator=(const HttpServerHost&) = delete;

    std::uint16_t port() const { return _server->port(); }

private:
    class Handler : public Poco::Net::HTTPRequestHandler {
    public:
        explicit Handler(HttpServerHost& host) : _host(host) {}
        void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
        {
            RequestDrain::Pass pass(_host._drain);
            _host._serve(request, response, pass);
        }

    private:
        HttpServerHost& _host;
    };
    class Factory : public Poco::Net::HTTPRequestHandlerFactory {
    public:
        explicit Factory(HttpServerHost& host) : _host(host) {}
        Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
        {
            return new Handler(_host);
        }

    private:
        HttpServerHost& _host;
    };

    Serve _serve;
    RequestDrain _drain;
    std::unique_ptr<Poco::Net::HTTPServer> _server;
};

} // namespace SorvaneTest
