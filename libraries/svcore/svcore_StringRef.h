#pragma once
// Shared immutable text: one 8-aligned heap block {length, count, characters, NUL}.
// The block never changes after creation; ref/unref from any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace svcore {

class StringRef {
public:
    // A new block holding a copy of len bytes (embedded NULs included), with the count at 0.
    static StringRef* create(const char* chars, std::size_t len);

    void ref() noexcept { count_.fetch_add(1); }
    // Drops one reference and frees the block (wiped, since it may carry secrets) when it was the last.
    static void unref(StringRef* block) noexcept;

    std::size_t length() const noexcept { return static_cast<std::size_t>(length_); }
    const char* c_str() const noexcept { return reinterpret_cast<const char*>(&count_) + sizeof count_; }
    std::string_view view() const noexcept { return {c_str(), length()}; }
    std::uint32_t refCount() const noexcept { return count_.load(); }

    StringRef(const StringRef&) = delete;
    StringRef& operator=(const StringRef&) = delete;

private:
    explicit StringRef(std::uint64_t length) noexcept : length_(length) {}
    ~StringRef() = default;

    std::uint64_t length_;
    std::atomic<std::uint32_t> count_{0};
};

} // namespace svcore
