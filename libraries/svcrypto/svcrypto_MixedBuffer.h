#pragma once
// Self-wiping byte buffer: N inline bytes overlaid with a heap pointer once the capacity exceeds N.
// Every storage it leaves (old heap blocks, inline bytes, shrunk tails) is wiped before release.
// Not synchronised: one thread at a time per buffer.

#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace svcrypto {

template <std::size_t N>
class MixedBuffer {
    static_assert(N >= sizeof(std::uint8_t*), "the inline bytes overlay a pointer");

public:
    MixedBuffer() noexcept { secureZero(storage_.bytes, N); }
    ~MixedBuffer() { clear(); }

    // Copying assigns the other buffer's bytes; moving does the same and clears the source.
    MixedBuffer(const MixedBuffer& other) : MixedBuffer() { assign(other.data(), other.size()); }
    template <std::size_t M>
    explicit MixedBuffer(const MixedBuffer<M>& other) : MixedBuffer()
    {
        assign(other.data(), other.size());
    }
    MixedBuffer(MixedBuffer&& other) noexcept : MixedBuffer() { take(other); }
    MixedBuffer& operator=(const MixedBuffer& other)
    {
        assign(other.data(), other.size());
        return *this;
    }
    template <std::size_t M>
    MixedBuffer& operator=(const MixedBuffer<M>& other)
    {
        assign(other.data(), other.size());
        return *this;
    }
    MixedBuffer& operator=(MixedBuffer&& other) noexcept
    {
        if (this != &other) {
            clear();
            take(other);
        }
        return *this;
    }

    static constexpr std::size_t inlineCapacity() noexcept { return N; }

    std::uint8_t* data() noexcept { return onHeap() ? storage_.heap : storage_.bytes; }
    const std::uint8_t* data() const noexcept { return onHeap() ? storage_.heap : storage_.bytes; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(size_); }
    std::size_t capacity() const noexcept { return static_cast<std::size_t>(capacity_); }
    bool empty() const noexcept { return size_ == 0; }
    std::uint8_t* begin() noexcept { return data(); }
    std::uint8_t* end() noexcept { return data() + size(); }
    const std::uint8_t* begin() const noexcept { return data(); }
    const std::uint8_t* end() const noexcept { return data() + size(); }
    std::span<std::uint8_t> span() noexcept { return {data(), size()}; }
    std::span<const std::uint8_t> span() const noexcept { return {data(), size()}; }
    operator std::span<const std::uint8_t>() const noexcept { return span(); }

    // Capacity at least max(N, n); keeps the contents; never shrinks. On allocation failure throws
    // CryptoException "Out of memory, cannot allocate %llu bytes" and leaves the buffer as it was.
    void reserve(std::size_t n)
    {
        const std::size_t target = n <= N ? N : n;
        if (capacity_ >= target)
            return;
        auto* block = static_cast<std::uint8_t*>(::operator new(target, std::nothrow));
        if (!block)
            SVCORE_THROW(CryptoException, "Out of memory, cannot allocate %llu bytes",
                         static_cast<unsigned long long>(target));
        std::uint8_t* old = data();
        const std::size_t oldCapacity = capacity();
        const bool wasOnHeap = onHeap();
        copyBytes(block, old, oldCapacity);
        secureZero(old, oldCapacity);
        if (wasOnHeap)
            ::operator delete(old);
        else
            secureZero(storage_.bytes, N);
        storage_.heap = block;
        capacity_ = target;
    }

    // Size n; bytes past a shrunk size are wiped up to the capacity. Grown bytes are unspecified.
    void resize(std::size_t n)
    {
        reserve(n);
        if (size_ > n)
            secureZero(data() + n, capacity() - n);
        size_ = n;
    }

    // Replaces the contents with a copy of [bytes, bytes + len). A source inside this buffer's own
    // storage is copied aside first, so that growing or wiping never destroys it.
    void assign(const void* bytes, std::size_t len)
    {
        const auto* src = static_cast<const std::uint8_t*>(bytes);
        if (src == data() && len == size())
            return;
        if (len && overlapsStorage(src, len)) {
            MixedBuffer<N> aside;
            aside.assign(src, len);
            assign(aside.data(), aside.size());
            return;
        }
        reserve(len);
        if (size_ > len)
            secureZero(data() + len, capacity() - len);
        size_ = len;
        if (len)
            copyBytes(data(), src, len);
    }
    void assign(std::span<const std::uint8_t> range) { assign(range.data(), range.size()); }
    template <std::size_t M>
    void assign(const MixedBuffer<M>& other)
    {
        assign(other.data(), other.size());
    }

    // Wipes and frees the heap block, wipes the inline bytes; back to capacity N, size 0.
    void clear() noexcept
    {
        if (onHeap()) {
            secureZero(storage_.heap, capacity());
            ::operator delete(storage_.heap);
        }
        secureZero(storage_.bytes, N);
        capacity_ = N;
        size_ = 0;
    }

private:
    bool onHeap() const noexcept { return capacity_ > N; }

    // Moves other's storage into this cleared buffer: a heap block changes owner, inline bytes are
    // copied; other ends cleared (wiped).
    void take(MixedBuffer& other) noexcept
    {
        if (other.onHeap()) {
            storage_.heap = other.storage_.heap;
            capacity_ = other.capacity_;
            size_ = other.size_;
            other.capacity_ = N;
            other.size_ = 0;
            secureZero(other.storage_.bytes, N);
        } else {
            copyBytes(storage_.bytes, other.storage_.bytes, other.size());
            size_ = other.size_;
            other.clear();
        }
    }

    bool overlapsStorage(const std::uint8_t* src, std::size_t len) const noexcept
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(data());
        const auto end = begin + capacity();
        const auto first = reinterpret_cast<std::uintptr_t>(src);
        return first < end && first + len > begin;
    }

    union Storage {
        std::uint8_t bytes[N];
        std::uint8_t* heap;
    } storage_;
    std::uint64_t capacity_ = N;
    std::uint64_t size_ = 0;
};

} // namespace svcrypto
