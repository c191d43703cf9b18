#include "unit/Machine.h"

#include "HttpServerHost.h"
#include "LogCapture.h"
#include "base/Logger.h"

#include <Poco/StreamCopier.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using Sorvane::Communication::Network::Machine;

namespace {

Poco::Net::NameValueCollection txt(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Poco::Net::NameValueCollection collection;
    for (const auto& [name, value] : pairs)
        collection.add(name, value);
    return collection;
}

} // namespace

TEST(MachineTest, DerivedValues)
{
    Machine machine((5 << 20) | 291, "Studio A", "rz7-291.local", Machine::kTelnet, txt({{"version", "3.2.1"}}));
    EXPECT_EQ(machine.classId(), 5);
    EXPECT_EQ(machine.serial(), 291);
    EXPECT_EQ(machine.modelName(), "RZ7");
    EXPECT_EQ(machine.customName(), "Studio A");
    EXPECT_EQ(machine.version(), "3.2.1");
    EXPECT_EQ(machine.systemRelease(), "");
    machine.addConnectionModes(Machine::kPersistance);
    EXPECT_EQ(machine.connectionModes(), 3);

    machine.properties().add("custom_name", "Mix room");
    EXPECT_EQ(machine.customName(), "Mix room");
}

TEST(MachineTest, DescriptionText)
{
    Machine gateway((5 << 20) | 1, "Unit", "host", Machine::kTelnet, txt({{"version", "3.2.1rc2"}}));
    gateway.setAddress(Poco::Net::IPAddress("127.0.0.2"));
    EXPECT_EQ(gateway.description(), "Unit (5242881) \nVersion 3.2.1rc2\nLimited Gateway\nIP: 127.0.0.2");

    Machine full((22 << 20) | 1, "Unit", "host", Machine::kPersistance, txt({{"custom_name", "Big"}}));
    EXPECT_EQ(full.description(), "Big (23068673) \nIP: ");
}

namespace {

// Answers every request with a fixed status and records the last body.
class RecordingServer {
public:
    explicit RecordingServer(Poco::Net::HTTPResponse::HTTPStatus status)
        : _status(status),
          _server(Poco::Net::ServerSocket(Poco::Net::SocketAddress("127.0.0.2", 0)),
                  [this](auto& request, auto& response, auto&) { serve(request, response); })
    {
    }

    unsigned short port() const { return _server.port(); }
    std::string body()
    {
        std::lock_guard lock(_mutex);
        return _body;
    }
    std::string path()
    {
        std::lock_guard lock(_mutex);
        return _path;
    }

private:
    void serve(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
    {
        std::string body;
        Poco::StreamCopier::copyToString(request.stream(), body);
        {
            std::lock_guard lock(_mutex);
            _body = body;
            _path = request.getMethod() + " " + request.getURI();
        }
        response.setStatus(_status);
        response.setContentLength(0);
        response.send();
    }

    std::mutex _mutex;
    std::string _body;
    std::string _path;
    const Poco::Net::HTTPResponse::HTTPStatus _status;
    // Last: stopped first, while the members its handlers use still live.
    SorvaneTest::HttpServerHost _server;
};

} // namespace

TEST(MachineTest, SetCustomNameChecksTheAnswer)
{
    SorvaneTest::LogCapture log(Sorvane::LogError | Sorvane::LogWarning);
    {
        RecordingServer server(Poco::Net::HTTPResponse::HTTP_OK);
        EXPECT_TRUE(Machine::setCustomName("127.0.0.2", "Mix room", server.port()));
        EXPECT_EQ(server.path(), "POST /custom_name");
        EXPECT_EQ(server.body(), "Mix room");
    }
    {
        RecordingServer server(Poco::Net::HTTPResponse::HTTP_INTERNAL_SERVER_ERROR);
        EXPECT_FALSE(Machine::setCustomName("127.0.0.2", "Mix room", server.port()));
        EXPECT_TRUE(log.startsWith("[network/machine] Set custom name refused by 127.0.0.2: HTTP 500"));
    }
    log.clear();
    unsigned short closedPort = 0;
    {
        Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.2", 0));
        closedPort = probe.address().port();
    }
    EXPECT_FALSE(Machine::setCustomName("127.0.0.2", "Mix room", closedPort));
    EXPECT_TRUE(log.startsWith("[network/machine] ")) << "a refused connection is logged";
}
