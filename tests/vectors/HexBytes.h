/*
 * Converts between bytes and text: fromHex takes digits of either case and throws
 * std::invalid_argument on malformed input, while toHex writes lowercase, so a round trip can
 * change the case.
 */
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TestVectors {

// Hex text to bytes and back, for tables of cases and for failure messages in the protocol's own terms.
inline std::vector<std::uint8_t> fromHex(std::string_view hex)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    // Halving an odd size would silently drop the last digit, so "abc" would give only 0xab; empty
    // text passes and gives no bytes.
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("odd hex length");
    }
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The first digit is the high half: "3f" gives 3 << 4 | 15, which is 63.
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    }
    return bytes;
}

inline std::string toHex(std::span<const std::uint8_t> bytes)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    // Copies character codes without decoding, so "30" gives the two bytes 0x33 0x30, not 0x30.
    return {text.begin(), text.end()};
}

} // namespace TestVectors
