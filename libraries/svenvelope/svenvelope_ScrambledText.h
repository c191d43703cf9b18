#pragma once
// A text that the program holds only XORed with a one-byte mask of its own (scrambled at compile time), turned back
// into its characters in a stack buffer just before use and wiped when that use is over. It keeps the wire names
// and built-in values out of a plain look at the binary; it protects nothing from anyone who runs the program.

#include "svcrypto/svcrypto_Ops.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace svenvelope {

// The characters of a scrambled text for the length of one use; wiped when it goes.
template <std::size_t N>
class RevealedText {
public:
    RevealedText(const std::array<std::uint8_t, N>& scrambled, std::uint8_t mask) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            text_[i] = static_cast<char>(scrambled[i] ^ mask);
    }
    ~RevealedText() { svcrypto::secureZero(text_.data(), N); }
    RevealedText(const RevealedText&) = delete;
    RevealedText& operator=(const RevealedText&) = delete;

    const char* data() const noexcept { return text_.data(); }
    static constexpr std::size_t size() noexcept { return N; }
    std::string_view view() const noexcept { return {text_.data(), N}; }
    svcrypto::ByteRange bytes() const noexcept { return {reinterpret_cast<const std::uint8_t*>(text_.data()), N}; }
    std::string str() const { return std::string(text_.data(), N); }

private:
    std::array<char, N> text_;
};

template <std::size_t N>
class ScrambledText {
public:
    consteval ScrambledText(const char (&text)[N + 1], std::uint8_t mask) : mask_(mask)
    {
        for (std::size_t i = 0; i < N; ++i)
            bytes_[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ mask);
    }

    static constexpr std::size_t size() noexcept { return N; }
    RevealedText<N> reveal() const noexcept { return RevealedText<N>(bytes_, mask_); }

private:
    std::array<std::uint8_t, N> bytes_{};
    std::uint8_t mask_;
};

template <std::size_t M>
ScrambledText(const char (&)[M], std::uint8_t) -> ScrambledText<M - 1>;

} // namespace svenvelope
