#pragma once

// Helpers the library's tests share: the message of a library exception, and byte runs.

#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace CryptoTest {

using Bytes = std::vector<std::uint8_t>;

// The message without its " @ file:line" ending.
inline std::string messageOf(const std::exception& e)
{
    const std::string what = e.what();
    return what.substr(0, what.find(" @ "));
}

// The message of what `run` throws, "" when it throws nothing; the prefix up to "%s" is what the library fixes.
inline std::string thrown(const std::function<void()>& run)
{
    try {
        run();
    } catch (const svcrypto::CryptoException& e) {
        return messageOf(e);
    }
    return "";
}

inline Bytes iota(std::size_t n, std::uint8_t first = 0)
{
    Bytes b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

template <std::size_t N>
Bytes bytesOf(const svcrypto::MixedBuffer<N>& b)
{
    return {b.begin(), b.end()};
}

} // namespace CryptoTest
