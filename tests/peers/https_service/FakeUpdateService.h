#pragma once

#include "HttpsServicePeer.h"
#include "TestCertificates.h"

#include "UpdateServicePeer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace SorvaneTest {

// The update service as the client meets it: HTTPS on loopback with a test authority made for the run,
// "/machine/v1/statusupdate/initiate" and "/machine/v1/statusupdate/commit" answered by the service side of the
// status exchange ({"envelopeData"} with "sv-server-token"; 400 for a request it refuses). A test can replace any
// answer (an error status, a damaged envelope, a slow reply).
class FakeUpdateService {
public:
    using Step = StatusPeers::UpdateServicePeer::Step;
    using Reply = HttpsServicePeer::Reply;
    using Request = HttpsServicePeer::Request;
    // Given the step, the request and the answer the service would give: the answer to send instead, or none.
    using Script = std::function<std::optional<Reply>(Step step, const Request& request, const Reply& answer)>;

    FakeUpdateService(const std::string& address, std::uint16_t port, StatusPeers::UpdateServicePeer::DocumentFor document);

    // "address:port", for the service host setting; the authority's file, for the CA file setting.
    std::string host() const { return _https.host(); }
    const std::string& caFile() const noexcept { return _certificates.caFile(); }
    void script(Script script);
    std::vector<Request> requests() const { return _https.requests(); }
    StatusPeers::UpdateServicePeer& service() noexcept { return _service; }

private:
    Reply answer(Step step, const Request& request);

    TestCertificates _certificates;
    StatusPeers::UpdateServicePeer _service;
    std::mutex _mutex;
    Script _script;
    HttpsServicePeer _https;
};

} // namespace SorvaneTest
