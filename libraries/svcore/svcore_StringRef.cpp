#include "svcore/svcore_StringRef.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string.h>

namespace svcore {

namespace {

constexpr std::size_t header = sizeof(std::uint64_t) + sizeof(std::atomic<std::uint32_t>);
constexpr std::align_val_t alignment{8};

std::size_t blockSize(std::size_t len) noexcept
{
    const std::size_t used = header + len + 1;
    return used < sizeof(StringRef) ? sizeof(StringRef) : used;
}

} // namespace

StringRef* StringRef::create(const char* chars, std::size_t len)
{
    if (len > SIZE_MAX - header - 1)
        throw std::bad_alloc();
    void* memory = ::operator new(blockSize(len), alignment);
    auto* block = new (memory) StringRef(len);
    char* text = const_cast<char*>(block->c_str());
    if (len)
        std::memcpy(text, chars, len);
    text[len] = '\0';
    return block;
}

void StringRef::unref(StringRef* block) noexcept
{
    if (!block)
        return;
    const std::uint32_t c = block->count_.fetch_sub(1);
    if (!(1 <= c))
        std::abort(); // unbalanced unref: the block is already gone
    if (c != 1)
        return;
    const std::size_t size = blockSize(block->length());
    block->~StringRef();
    explicit_bzero(block, size);
    ::operator delete(block, size, alignment);
}

} // namespace svcore
