#include "FakeUpdateService.h"

#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <exception>

namespace SorvaneTest {

FakeUpdateService::FakeUpdateService(const std::string& address, std::uint16_t port,
                                     StatusPeers::UpdateServicePeer::DocumentFor document)
    : _certificates(address), _service(std::move(document)), _https(address, port, _certificates)
{
    _https.setHandler("/machine/v1/statusupdate/initiate",
                      [this](const Request& request) { return answer(Step::Initiate, request); });
    _https.setHandler("/machine/v1/statusupdate/commit",
                      [this](const Request& request) { return answer(Step::Commit, request); });
}

void FakeUpdateService::script(Script script)
{
    std::lock_guard lock(_mutex);
    _script = std::move(script);
}

FakeUpdateService::Reply FakeUpdateService::answer(Step step, const Request& request)
{
    Reply reply;
    try {
        if (request.method != "POST")
            throw StatusPeers::StatusPeerError("Not a POST");
        Poco::JSON::Parser parser;
        const auto body = parser.parse(request.body).extract<Poco::JSON::Object::Ptr>();
        const std::string token = request.header("sv-client-token");
        const StatusPeers::Answer answer =
            step == Step::Initiate ? _service.initiate(token, body->getValue<std::string>("initiateData"))
                                   : _service.commit(token, body->getValue<std::string>("envelopeData"));
        reply = Reply{200, "{\"envelopeData\":\"" + answer.envelopeData + "\"}", {{"sv-server-token", answer.token}}, {}};
    } catch (const Poco::Exception& e) {
        reply = Reply{400, "{\"error\":\"" + e.displayText() + "\"}", {}, {}};
    } catch (const std::exception& e) {
        reply = Reply{400, std::string("{\"error\":\"") + e.what() + "\"}", {}, {}};
    }
    Script script;
    {
        std::lock_guard lock(_mutex);
        script = _script;
    }
    if (script)
        if (auto replaced = script(step, request, reply))
            return *replaced;
    return reply;
}

} // namespace SorvaneTest
