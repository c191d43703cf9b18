#include "svcrypto/svcrypto_RandomReserve.h"

#include <pthread.h>

#include <atomic>

namespace svcrypto {

namespace {

// Counts the forks this process came through, so that a reserve inherited by a child is dropped rather than
// handing out the bytes its parent hands out too.
std::atomic<unsigned> forks{0};

void countFork() noexcept { forks.fetch_add(1, std::memory_order_relaxed); }

unsigned forkEpoch() noexcept
{
    static const bool watching = pthread_atfork(nullptr, nullptr, countFork) == 0;
    (void)watching;
    return forks.load(std::memory_order_relaxed);
}

} // namespace

void RandomReserve::take(std::uint8_t* out, std::size_t n)
{
    const unsigned epoch = forkEpoch();
    if (epoch != forkEpoch_) {
        bytes_.clear();
        next_ = 0;
        forkEpoch_ = epoch;
    }
    if (bytes_.size() - next_ < n)
        refill(n);
    copyBytes(out, bytes_.data() + next_, n);
    next_ += n;
}

void RandomReserve::refill(std::size_t atLeast)
{
    // What is left goes unused; a failed draw leaves the reserve empty.
    const std::size_t size = batch_ < atLeast ? atLeast : batch_;
    bytes_.resize(0);
    next_ = 0;
    bytes_.resize(size);
    try {
        randomBytes(bytes_.data(), size);
    } catch (...) {
        bytes_.resize(0);
        throw;
    }
    if (batch_ < LargestBatch)
        batch_ *= 2;
}

} // namespace svcrypto
