#pragma once
// Intrusive reference count for polymorphic objects. addRef/release from any thread.

#include <atomic>
#include <cstdint>

namespace svcore {

class VRefCounted {
public:
    virtual ~VRefCounted();

    void addRef() noexcept { count_.fetch_add(1); }
    // True when the last reference went; the caller then deletes the object.
    bool release() noexcept { return count_.fetch_sub(1) == 1; }
    std::int64_t refCount() const noexcept { return count_.load(); }

    // Drops one reference and deletes the object when it was the last.
    static void unref(VRefCounted* object) noexcept
    {
        if (object && object->release())
            delete object;
    }

protected:
    VRefCounted() noexcept = default;
    // A copy is a new object: it starts without holders.
    VRefCounted(const VRefCounted&) noexcept : count_(0) {}
    VRefCounted& operator=(const VRefCounted&) noexcept { return *this; }

private:
    std::atomic<std::int64_t> count_{0};
};

} // namespace svcore
