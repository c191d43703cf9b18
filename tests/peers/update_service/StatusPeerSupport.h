#pragma once
// What the unit's and the service's answering sides share: their error, and the wire forms of their answers.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_Ref.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace StatusPeers {

using Element = svecommon::v1::StatusEnvelopeElement_v1;

// A refused request: the text says why, as a fake server would put it in its error reply.
class StatusPeerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One answer as it goes on the wire: the answering side's token (a reply header) and the base-64 text of the
// enciphered envelope (the "envelopeData" member).
struct Answer {
    std::string token;
    std::string envelopeData;
};

std::string base64Of(const svcrypto::MixedBuffer<256>& bytes);
// Decodes wire base-64; a StatusPeerError names the member when the text is no base-64.
void decodeWire(std::string_view text, svcrypto::MixedBuffer<256>& out, const char* member);
// The session identifier a client token announces; StatusPeerError when the token is unreadable or names none.
svcrypto::Identifier sessionOf(std::string_view clientToken);
// Runs the step, turning the libraries' failures into StatusPeerError with their message (without the source
// position, which is no business of a client).
template <class Step>
auto refusingFailures(Step&& step) -> decltype(step())
{
    try {
        return step();
    } catch (const StatusPeerError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string what = e.what();
        throw StatusPeerError(what.substr(0, what.find(" @ ")));
    }
}

} // namespace StatusPeers
