#pragma once
// Intrusive reference count for plain records: derive from it so that the count is the first field.
// The owner type destroys the record when release() returns true. addRef/release from any thread.

#include <atomic>
#include <cstdint>

namespace svcore {

struct RefCounted {
    std::atomic<std::int64_t> refs{0};

    void addRef() noexcept { refs.fetch_add(1); }
    bool release() noexcept { return refs.fetch_sub(1) == 1; }
};

} // namespace svcore
