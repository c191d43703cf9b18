#include "svcrypto/svcrypto_Ops.h"

#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <array>
#include <cstring>

namespace svcrypto {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet (padding and bytes from 0x80 included) decodes as 0.
constexpr std::array<std::uint8_t, 256> decodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}
constexpr auto values = decodeTable();

std::size_t encodedLength(std::size_t len) noexcept { return 4 * ((len + 2) / 3); }

void encodeInto(const std::uint8_t* in, std::size_t len, char* out) noexcept
{
    std::size_t i = 0;
    for (; i + 3 <= len; i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = alphabet[(v >> 18) & 63];
        *out++ = alphabet[(v >> 12) & 63];
        *out++ = alphabet[(v >> 6) & 63];
        *out++ = alphabet[v & 63];
    }
    if (len - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        *out++ = alphabet[(v >> 18) & 63];
        *out++ = alphabet[(v >> 12) & 63];
        *out++ = '=';
        *out++ = '=';
    } else if (len - i == 2) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8);
        *out++ = alphabet[(v >> 18) & 63];
        *out++ = alphabet[(v >> 12) & 63];
        *out++ = alphabet[(v >> 6) & 63];
        *out++ = '=';
    }
}

std::uint32_t group(const char* g) noexcept
{
    return (std::uint32_t(values[static_cast<unsigned char>(g[0])]) << 18) |
           (std::uint32_t(values[static_cast<unsigned char>(g[1])]) << 12) |
           (std::uint32_t(values[static_cast<unsigned char>(g[2])]) << 6) |
           std::uint32_t(values[static_cast<unsigned char>(g[3])]);
}

void xorRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i)
        out[i] = a[i] ^ b[i];
}

} // namespace

void base64Encode(const std::uint8_t* data, std::size_t len, std::string& out)
{
    if (len == 0)
        return;
    const std::size_t n = encodedLength(len);
    // A reallocating string frees its old text unwiped, and a shrinking one keeps its tail; the old
    // text may be a secret.
    if (n > out.capacity())
        secureZero(out.data(), out.size());
    else if (n < out.size())
        secureZero(out.data() + n, out.size() - n);
    out.resize(n);
    encodeInto(data, len, out.data());
}

void base64Encode(const std::uint8_t* data, std::size_t len, MixedBuffer<308>& out)
{
    if (len == 0)
        return;
    const std::size_t n = encodedLength(len);
    out.reserve(n);
    encodeInto(data, len, reinterpret_cast<char*>(out.data()));
    out.resize(n);
}

std::size_t base64Decode(std::span<const char> text, MutableByteRange out)
{
    const std::size_t len = text.size();
    if (len == 0)
        return 0;
    const char* t = text.data();
    if (len % 4 != 0 || t[len - 3] == '=' || t[len - 4] == '=')
        SVCORE_THROW(CryptoException, "Unexpected base-64 data");
    const std::size_t padding = (t[len - 1] == '=' ? 1 : 0) + (t[len - 2] == '=' ? 1 : 0);
    const std::size_t decoded = 3 * (len / 4) - padding;
    if (decoded > out.size())
        SVCORE_THROW(CryptoException, "Provided output buffer is too small");
    std::uint8_t* o = out.data();
    const std::size_t fullGroups = len / 4 - (padding ? 1 : 0);
    for (std::size_t g = 0; g < fullGroups; ++g) {
        const std::uint32_t v = group(t + 4 * g);
        *o++ = std::uint8_t(v >> 16);
        *o++ = std::uint8_t(v >> 8);
        *o++ = std::uint8_t(v);
    }
    if (padding) {
        const std::uint32_t v = group(t + len - 4);
        *o++ = std::uint8_t(v >> 16);
        if (padding == 1)
            *o++ = std::uint8_t(v >> 8);
    }
    return decoded;
}

std::size_t base64Decode(const char* text, std::size_t len, std::uint8_t* out, std::size_t outLen)
{
    return base64Decode(std::span<const char>(text, text ? len : 0), MutableByteRange(out, out ? outLen : 0));
}

void wipeString(std::string& s) noexcept
{
    s.resize(s.capacity());
    secureZero(s.data(), s.size());
    s.clear();
}

void xorBuffers(ByteRange a, ByteRange b, MutableByteRange out)
{
    if (a.size() != b.size() || a.size() != out.size())
        SVCORE_THROW(CryptoException, "Incompatible buffer sizes");
    xorRun(a.data(), b.data(), out.data(), out.size());
}

void xorWithByte(ByteRange in, MutableByteRange out, std::uint8_t value)
{
    xorWithByte(in.data(), in.size(), out.data(), out.size(), value);
}

void xorWithByte(const std::uint8_t* in, std::size_t inLen, std::uint8_t* out, std::size_t outLen, std::uint8_t value)
{
    if (inLen != outLen)
        SVCORE_THROW(CryptoException, "Incompatible buffer sizes");
    for (std::size_t i = 0; i < inLen; ++i)
        out[i] = in[i] ^ value;
}

} // namespace svcrypto
