#pragma once
// The saved form of a key-agreement context, kept between exchanges. Holds a private key: one thread at a time;
// its buffers are wiped when it goes.

#include "svcrypto/svcrypto_ECDHParsedKeys.h"
#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

namespace svcrypto {

struct ECDHContextState {
    // PKCS #8 DER of the local private key (138 bytes, so it lives on the wiped heap block).
    MixedBuffer<128> privateKey;
    MixedBuffer<128> publicKey;
    MixedBuffer<32> mixValue;
    Identifier localIdentifier;
    Identifier peerIdentifier;
    // The private key as the exporting context had it parsed, for the importing one while the bytes are the same.
    ECDHParsedKeys parsed;
};

} // namespace svcrypto
