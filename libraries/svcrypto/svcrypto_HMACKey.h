#pragma once
// A key for HMAC-SHA-256 over several messages: the keyed state is made once, and each message restarts it. The
// key lives only inside libcrypto, which wipes it when the object goes. One thread at a time.

#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <memory>

namespace svcrypto {

class HMACKey {
public:
    explicit HMACKey(ByteRange key);
    ~HMACKey();
    HMACKey(const HMACKey&) = delete;
    HMACKey& operator=(const HMACKey&) = delete;

    // HMAC-SHA-256 of data alone; out becomes 32 bytes. PlatformCryptException "Cannot compute HMAC".
    void authenticate(ByteRange data, MixedBuffer<32>& out) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace svcrypto
