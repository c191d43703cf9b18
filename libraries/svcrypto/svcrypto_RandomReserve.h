#pragma once
// Random bytes drawn from the platform's generator ahead of need, in batches that grow with use, and handed out
// once each: the header randomness (nonce, vector, filler, scramble byte) of the messages sealed under one key,
// for which one draw per message cost more than sealing a short message. A forked child never hands out what its
// parent drew. One thread at a time: the key's engine state serialises its messages.

#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstddef>
#include <cstdint>

namespace svcrypto {

class RandomReserve {
public:
    static constexpr std::size_t FirstBatch = 256;
    static constexpr std::size_t LargestBatch = 65536;

    RandomReserve() = default;
    RandomReserve(const RandomReserve&) = delete;
    RandomReserve& operator=(const RandomReserve&) = delete;

    // n bytes that this reserve never handed out before. PlatformCryptException "Cannot generate random data"
    // when the generator fails; out is then untouched and nothing of the reserve is handed out later either.
    void take(std::uint8_t* out, std::size_t n);

private:
    void refill(std::size_t atLeast);

    MixedBuffer<8> bytes_;
    std::size_t next_ = 0;
    std::size_t batch_ = FirstBatch;
    unsigned forkEpoch_ = 0;
};

} // namespace svcrypto
