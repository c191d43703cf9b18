#pragma once
// Byte operations of the crypto library: base-64, XOR, wiping, copying, comparing, byte order, random bytes.
// Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace svcrypto {

template <std::size_t N>
class MixedBuffer;

using ByteRange = std::span<const std::uint8_t>;
using MutableByteRange = std::span<std::uint8_t>;

// Standard alphabet with "=" padding; an empty input leaves out as it was.
void base64Encode(const std::uint8_t* data, std::size_t len, std::string& out);
void base64Encode(const std::uint8_t* data, std::size_t len, MixedBuffer<308>& out);

// Lenient decoder: characters outside the alphabet count as 0. Returns the bytes written.
// Throws CryptoException "Unexpected base-64 data" on a bad length or misplaced padding, and
// "Provided output buffer is too small" (before writing) when out cannot hold the result.
std::size_t base64Decode(std::span<const char> text, MutableByteRange out);
std::size_t base64Decode(const char* text, std::size_t len, std::uint8_t* out, std::size_t outLen);

// out[i] = a[i] ^ b[i]; all lengths equal, else "Incompatible buffer sizes". out may alias an input.
void xorBuffers(ByteRange a, ByteRange b, MutableByteRange out);
// out[i] = in[i] ^ value; lengths equal, else "Incompatible buffer sizes". out may alias in.
void xorWithByte(ByteRange in, MutableByteRange out, std::uint8_t value);
void xorWithByte(const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t outLen, std::uint8_t value);

// A wipe that is never removed as a dead store.
void secureZero(void* p, std::size_t n) noexcept;
// Wipes a string's whole storage, past its size up to its capacity too, and empties it: for texts
// that carried secrets (JSON of plaintexts, token texts).
void wipeString(std::string& s) noexcept;
void copyBytes(void* dst, const void* src, std::size_t n) noexcept;
// Three-way like memcmp and not constant-time: never for secrets or MACs.
int compareBytes(const void* a, const void* b, std::size_t n) noexcept;
// Equality in time that depends only on n: for secrets and MACs.
bool constantTimeEqual(const void* a, const void* b, std::size_t n) noexcept;

// The records' multi-byte fields: little-endian, sizeof(U) bytes at p.
template <class U>
void storeLittleEndian(std::uint8_t* p, U value) noexcept
{
    static_assert(std::is_unsigned_v<U>);
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <class U>
U loadLittleEndian(const std::uint8_t* p) noexcept
{
    static_assert(std::is_unsigned_v<U>);
    U value = 0;
    for (std::size_t i = sizeof(U); i-- > 0;)
        value = static_cast<U>(value << 8 | p[i]);
    return value;
}

// Cryptographically strong random bytes; PlatformCryptException "Cannot generate random data" on failure.
void randomBytes(void* p, std::size_t n);
void randomBytes(std::uint8_t* begin, std::uint8_t* end);

} // namespace svcrypto
