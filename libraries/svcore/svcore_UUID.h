#pragma once
// 16 UUID bytes in the order the generator delivers them (byte 0 first), kept as two 64-bit words.

#include <cstdint>
#include <cstring>

namespace svcore {

struct UUID {
    std::uint64_t words[2] = {0, 0};

    // A new random (version 4) UUID into out. Any thread.
    static void generate(UUID& out);

    std::uint8_t* data() noexcept { return reinterpret_cast<std::uint8_t*>(words); }
    const std::uint8_t* data() const noexcept { return reinterpret_cast<const std::uint8_t*>(words); }
    static constexpr std::size_t size() noexcept { return 16; }

    void setBytes(const std::uint8_t* bytes) noexcept { std::memcpy(words, bytes, 16); }
    bool isZero() const noexcept { return words[0] == 0 && words[1] == 0; }

    friend bool operator==(const UUID& a, const UUID& b) noexcept
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1];
    }
};

} // namespace svcore
