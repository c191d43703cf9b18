#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <openssl/crypto.h>

namespace PlatformCryptBridge {

// Allocator that wipes every block before giving it back, so results that carry keys, secrets or plaintexts leave
// nothing behind in freed memory.
template <typename T>
struct ACWipingAllocator {
    using value_type = T;

    ACWipingAllocator() noexcept = default;
    template <typename U>
    ACWipingAllocator(const ACWipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept
    {
        OPENSSL_cleanse(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }

    template <typename U>
    bool operator==(const ACWipingAllocator<U>&) const noexcept { return true; }
};

// The byte strings that cross the bridge as results. Any thread; one object is used by one thread at a time.
using ACData = std::vector<std::uint8_t, ACWipingAllocator<std::uint8_t>>;

// PEM texts. Private-key PEM is always longer than the in-place capacity of a string, so it lives in a wiped block.
using ACText = std::basic_string<char, std::char_traits<char>, ACWipingAllocator<char>>;

} // namespace PlatformCryptBridge
