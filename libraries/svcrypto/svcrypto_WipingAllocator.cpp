#include "svcrypto/svcrypto_WipingAllocator.h"

#include "svcrypto/svcrypto_Ops.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace svcrypto {

namespace {

// Keeps the payload aligned as malloc's own blocks are.
constexpr std::size_t header = alignof(std::max_align_t);

std::size_t& sizeOf(void* payload) noexcept
{
    return *reinterpret_cast<std::size_t*>(static_cast<std::uint8_t*>(payload) - header);
}

} // namespace

void* WipingAllocator::Malloc(std::size_t size)
{
    if (size == 0)
        return nullptr;
    // RapidJSON does not check for a null block; exhausted memory must surface as the platform's
    // allocation failure instead of a write through null.
    if (size > SIZE_MAX - header)
        throw std::bad_alloc();
    auto* raw = static_cast<std::uint8_t*>(std::malloc(header + size));
    if (!raw)
        throw std::bad_alloc();
    void* payload = raw + header;
    sizeOf(payload) = size;
    return payload;
}

void* WipingAllocator::Realloc(void* original, std::size_t, std::size_t newSize)
{
    if (!original)
        return Malloc(newSize);
    if (newSize == 0) {
        Free(original);
        return nullptr;
    }
    const std::size_t oldSize = sizeOf(original);
    if (newSize <= oldSize)
        return original;
    void* moved = Malloc(newSize);
    std::memcpy(moved, original, oldSize);
    Free(original);
    return moved;
}

void WipingAllocator::Free(void* block) noexcept
{
    if (!block)
        return;
    auto* raw = static_cast<std::uint8_t*>(block) - header;
    secureZero(raw, header + sizeOf(block));
    std::free(raw);
}

} // namespace svcrypto
