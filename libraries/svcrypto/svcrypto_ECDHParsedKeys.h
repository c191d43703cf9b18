#pragma once
// The parsed keys of one side of a key agreement: its private key DER (as the local side) and its public key DER
// (as the peer side), imported and checked by the first agreement that needs them and kept for the next ones as
// long as the DER bytes are what they were parsed from; a saved state carries the private one to the context that
// imports it. Part of its key material: one thread at a time; a copy starts empty; released (and the private key
// freed by libcrypto, which wipes it) with the key material.

#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

namespace svcrypto {

struct ECDHKeyMaterial;
struct PKeyImpl;
class PKey;

class ECDHParsedKeys {
public:
    ECDHParsedKeys() noexcept = default;
    ECDHParsedKeys(const ECDHParsedKeys&) noexcept {}
    ECDHParsedKeys(ECDHParsedKeys&& other) noexcept;
    ECDHParsedKeys& operator=(const ECDHParsedKeys& other) noexcept;
    ECDHParsedKeys& operator=(ECDHParsedKeys&& other) noexcept;
    ~ECDHParsedKeys();

    void release() noexcept;

private:
    friend class ECDHContext;
    friend void ecdhDerive(const ECDHKeyMaterial& local, const ECDHKeyMaterial& peer, ByteRange context,
                           MixedBuffer<32>& out);

    struct Slot {
        PKeyImpl* key = nullptr;
        MixedBuffer<256> der;

        // The key parsed from bytes: the one kept when they are what it was parsed from, else a new one, kept in
        // its place. Failures: "Cannot create PKey %s" for a private key, "Cannot derive ECDH shared secret: %s"
        // for a public one.
        PKeyImpl& parsed(ByteRange bytes, bool isPrivate);
        void keep(PKeyImpl* parsed, ByteRange bytes);
        void release() noexcept;
    };

    // A key pair just made, whose private key DER is der: the first agreement need not parse it back.
    void keepPrivate(const PKey& pair, ByteRange der);
    // The private key other holds, with the bytes it was parsed from (a saved state and its context share it).
    void sharePrivate(const ECDHParsedKeys& other);

    Slot private_;
    Slot public_;
};

} // namespace svcrypto
