#pragma once

// Helpers the library's tests share: the message of a library exception, and byte runs.

#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include "LibraryErrors.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace CryptoTest {

using Bytes = std::vector<std::uint8_t>;

using SorvaneTest::messageOf;

// The message of what `run` throws, "" when it throws nothing; the prefix up to "%s" is what the library fixes.
inline std::string thrown(const std::function<void()>& run)
{
    return SorvaneTest::thrownMessage<svcrypto::CryptoException>(run);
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
