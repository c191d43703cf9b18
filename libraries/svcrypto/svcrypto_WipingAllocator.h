#pragma once
// Heap allocator for RapidJSON that wipes every block before freeing it: documents carry plaintexts
// and sealed records, and their pools, parse stacks and write buffers must not leave them behind.
// Each block keeps its size in a header so that Free, which RapidJSON calls without one, can wipe it.
// Malloc and Realloc throw std::bad_alloc when memory is exhausted; a zero size gives null. Any thread.

#include <cstddef>

namespace svcrypto {

class WipingAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size);
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize);
    static void Free(void* block) noexcept;
};

} // namespace svcrypto
