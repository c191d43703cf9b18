/*
 * Puts a received datagram through checks that each make the next reads possible: eight bytes for
 * magic and length, then the length for everything behind them. Channels are filled in only after
 * every check has passed. Magic, length and labels are little-endian, flags and header values
 * big-endian, hence the separate readers.
 */
#include "meters/AudioMetersDatagram.h"

namespace Sorvane::Communication::AudioMeters {

namespace {

constexpr std::uint32_t kMagic = 0x001FF872;
constexpr std::uint16_t kChannelBits = 0x0007;
constexpr std::uint16_t kKindBit = 0x0010;

std::uint32_t littleEndian32(const std::uint8_t* p) noexcept
{
    // Widened before shifting: a byte promotes to int, where 0x80 << 24 would reach the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t bigEndian16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint64_t bigEndian64(const std::uint8_t* p) noexcept
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | p[i];
    return value;
}

} // namespace

MeterDatagramStatus decodeMeterDatagram(const std::uint8_t* data, std::size_t size, bool mode, MeterDatagram& out)
{
    out.channels.clear();
    out.header = {};
    if (size < 8)
        return MeterDatagramStatus::TooShort;
    if (littleEndian32(data) != kMagic)
        return MeterDatagramStatus::BadMagic;
    const std::uint32_t length = littleEndian32(data + 4);
    // Past this check at least 40 bytes exist, which covers the flags at 10 and the header values
    // at 16 to 39.
    if (length != size || length > kMeterDatagramCapacity || length < kMeterHeaderSize)
        return MeterDatagramStatus::BadLength;
    const std::uint16_t flags = bigEndian16(data + 10);
    const bool kindBit = (flags & kKindBit) != 0;
    if ((flags & kChannelBits) == 0 || kindBit == mode)
        return MeterDatagramStatus::BadFlags;

    for (std::size_t i = 0; i < out.header.size(); ++i)
        out.header[i] = bigEndian64(data + 16 + 8 * i);
    // Rounds down, so a tail shorter than 8 bytes is ignored: 504 bytes give 58 channels, 47 give
    // none and still decode.
    const std::size_t count = (length - kMeterHeaderSize) / kMeterChannelSize;
    out.channels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + kMeterHeaderSize + kMeterChannelSize * i;
        Notification::AudioMetersNotification::Channel channel;
        channel.channelId = entry[0];
        channel.peak = meterLevel(entry[1]);
        channel.peakHold = meterLevel(entry[2]);
        channel.rms = meterLevel(entry[3]);
        channel.label = littleEndian32(entry + 4);
        out.channels.push_back(channel);
    }
    return MeterDatagramStatus::Decoded;
}

} // namespace Sorvane::Communication::AudioMeters
