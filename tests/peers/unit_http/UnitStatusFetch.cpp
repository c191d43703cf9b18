#include "UnitStatusFetch.h"

namespace SorvaneTest {

std::function<UnitHttpPeer::Reply(const UnitHttpPeer::Request&)> statusFetch(StatusPeers::UnitStatusPeer& unit)
{
    return [&unit](const UnitHttpPeer::Request& request) {
        const auto token = request.headers.find("sv-client-token");
        try {
            const StatusPeers::Answer answer = unit.answer(token == request.headers.end() ? "" : token->second);
            return UnitHttpPeer::Reply{200, "{\"envelopeData\":\"" + answer.envelopeData + "\"}",
                                       {{"sv-machine-token", answer.token}}};
        } catch (const StatusPeers::StatusPeerError& e) {
            return UnitHttpPeer::Reply{400, std::string("{\"error\":\"") + e.what() + "\"}", {}};
        }
    };
}

} // namespace SorvaneTest
