#pragma once
// The keys of one side of a key agreement. Holds secrets: one thread at a time; wiped when it goes.

#include "svcrypto/svcrypto_ECDHParsedKeys.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

namespace svcrypto {

struct ECDHKeyMaterial {
    // PKCS #8 DER of the P-256 key-agreement private key; empty for the peer.
    MixedBuffer<256> privateKey;
    // SubjectPublicKeyInfo DER of the public key.
    MixedBuffer<256> publicKey;
    // 32 random bytes.
    MixedBuffer<32> mixValue;
    // The two keys above as parsed by the agreements made with them.
    mutable ECDHParsedKeys parsed;

    void wipe() noexcept
    {
        privateKey.clear();
        publicKey.clear();
        mixValue.clear();
        parsed.release();
    }
};

} // namespace svcrypto
