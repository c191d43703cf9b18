#include "StatusPeerSupport.h"

#include "svcrypto/svcrypto_ECDHContext.h"
#include "svcrypto/svcrypto_Ops.h"

namespace StatusPeers {

std::string base64Of(const svcrypto::MixedBuffer<256>& bytes)
{
    std::string text;
    svcrypto::base64Encode(bytes.data(), bytes.size(), text);
    return text;
}

void decodeWire(std::string_view text, svcrypto::MixedBuffer<256>& out, const char* member)
{
    try {
        svecommon::v1::decodeBase64(text.data(), text.size(), out);
    } catch (const std::exception&) {
        throw StatusPeerError(std::string("Bad base-64 in ") + member);
    }
    if (out.empty())
        throw StatusPeerError(std::string("Empty ") + member);
}

svcrypto::Identifier sessionOf(std::string_view clientToken)
{
    svcrypto::ECDHContext context;
    refusingFailures([&] { context.readToken(clientToken.data(), clientToken.size()); });
    if (!context.peerIdentifier().isSet())
        throw StatusPeerError("Client token names no session");
    return context.peerIdentifier();
}

} // namespace StatusPeers
