#include "hardware/USBRemoteSysex.h"

#include <Poco/Checksum.h>

#include <algorithm>

#include <cstdio>

namespace Sorvane::Communication::Hardware::USBRemote::Sysex {

namespace {

constexpr std::uint8_t kTag[4] = {0x76, 0x76, 0x53, 0x00};
constexpr std::size_t kGroup = 7;

std::uint32_t word(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

} // namespace

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t length)
{
    if (length == 0)
        return 0;
    Poco::Checksum checksum(Poco::Checksum::TYPE_CRC32);
    checksum.update(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(length));
    return checksum.checksum();
}

Bytes encodeMessage(std::uint8_t type, const std::uint8_t* payload, std::size_t length)
{
    Bytes out;
    out.reserve(length + kFrameOverhead);
    out.push_back(kStart);
    out.insert(out.end(), kTag, kTag + 4);
    out.push_back(type);
    out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    out.push_back(static_cast<std::uint8_t>(length >> 8 & 0xFF));
    const std::uint32_t crc = crc32(payload, length);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(crc >> shift & 0xFF));
    if (length > 0)
        out.insert(out.end(), payload, payload + length);
    out.push_back(kEnd);
    return out;
}

Bytes pack(const Bytes& decoded)
{
    if (decoded.size() < 2)
        return decoded;
    const std::size_t inner = decoded.size() - 2;
    Bytes out;
    out.reserve(decoded.size() + (inner + kGroup - 1) / kGroup);
    out.push_back(decoded.front());
    for (std::size_t at = 1; at <= inner; at += kGroup) {
        const std::size_t count = std::min(kGroup, inner + 1 - at);
        std::uint8_t prefix = 0;
        for (std::size_t k = 0; k < count; ++k)
            prefix |= static_cast<std::uint8_t>((decoded[at + k] >> 7) << k);
        out.push_back(prefix);
        for (std::size_t k = 0; k < count; ++k)
            out.push_back(decoded[at + k] & 0x7F);
    }
    out.push_back(decoded.back());
    return out;
}

Bytes unpack(const std::uint8_t* wire, std::size_t length)
{
    Bytes out;
    if (length < 2)
        return out;
    out.reserve(length);
    out.push_back(kStart);
    std::uint8_t prefix = 0;
    for (std::size_t i = 1; i + 1 < length; ++i) {
        if ((i - 1) % (kGroup + 1) == 0) {
            prefix = wire[i];
            continue;
        }
        out.push_back(static_cast<std::uint8_t>((wire[i] & 0x7F) | (prefix & 1) << 7));
        prefix >>= 1;
    }
    out.push_back(kEnd);
    return out;
}

Bytes wireMessage(std::uint8_t type, const Bytes& payload)
{
    return pack(encodeMessage(type, payload.data(), payload.size()));
}

const std::vector<Bytes>& unitGoneSequence()
{
    static const std::vector<Bytes> frames = {
        wireMessage(UnitGoneFirst),
        wireMessage(UnitGoneSecond, {0x00, 0x00, 0x00, 0x00, 0x64, 0x64, 0xFF, 0xFF}),
        wireMessage(UnitGoneLast),
    };
    return frames;
}

std::size_t payloadLength(const Bytes& decoded)
{
    return std::size_t(decoded[6]) | std::size_t(decoded[7]) << 8;
}

std::uint32_t crcField(const Bytes& decoded)
{
    return word(&decoded[8]);
}

Check checkMessage(const Bytes& decoded)
{
    if (decoded.size() < kFrameOverhead)
        return Check::TooShort;
    if (decoded[0] != kStart || decoded[1] != kTag[0] || decoded[2] != kTag[1] || decoded[3] != kTag[2] ||
        decoded[4] != kTag[3])
        return Check::BadHeader;
    if (decoded.size() != payloadLength(decoded) + kFrameOverhead)
        return Check::BadLength;
    if (decoded.back() != kEnd)
        return Check::BadFooter;
    return Check::Valid;
}

std::string serialText(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X%04X", static_cast<unsigned>(word0 + word2), static_cast<unsigned>(word1 >> 16));
    return text;
}

RemoteIdentity decodeIdReply(const std::uint8_t* payload, std::size_t length)
{
    RemoteIdentity identity;
    if (length < kIdReplyMinimumPayload)
        return identity;
    char name[16];
    std::snprintf(name, sizeof name, "rm-%05u", static_cast<unsigned>(word(payload + 44) & 0xFFFFF));
    identity.name = name;
    identity.serial = serialText(word(payload + 4), word(payload + 8), word(payload + 12));
    return identity;
}

} // namespace Sorvane::Communication::Hardware::USBRemote::Sysex
