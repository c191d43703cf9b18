// Reads arbitrary text as a peer's token. Inputs of exactly 230 bytes are taken as the unscrambled-or-not record
// and sent through base-64 first, so that the fuzzer reaches the field checks past the text layer.
#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_ECDHContext.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    if (size == svcrypto::ECDHContext::TokenSize)
        svcrypto::base64Encode(data, size, text);
    else
        text.assign(reinterpret_cast<const char*>(data), size);
    svcrypto::ECDHContext context;
    try {
        context.readToken(text.data(), text.size());
    } catch (const svcrypto::CryptoException&) {
        return 0;
    }
    if (context.peerKeyMaterial().publicKey.size() > svcrypto::ECDHContext::MaxPublicKeySize
        || context.peerKeyMaterial().mixValue.size() != 32)
        std::abort();
    return 0;
}
