#pragma once

#include "meters/AudioMetersNotification.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sorvane::Communication::AudioMeters {

// The unit's meter datagram: a 40-byte header, then 8 bytes per channel. Pure functions; any thread.
inline constexpr std::size_t kMeterDatagramCapacity = 504;
inline constexpr std::size_t kMeterHeaderSize = 40;
inline constexpr std::size_t kMeterChannelSize = 8;

enum class MeterDatagramStatus {
    Decoded,
    TooShort,   // fewer than 8 bytes: not even a magic and a length
    BadMagic,
    BadLength,  // the length field is not the received length, exceeds the capacity, or leaves no header
    BadFlags,   // no channel bits, or the wrong kind for the mode
};

struct MeterDatagram {
    std::vector<Notification::AudioMetersNotification::Channel> channels;
    Notification::AudioMetersNotification::Header header{};
};

// Decodes size bytes into out (cleared first; its storage is reused). mode false takes datagrams with flag bit 4
// set, mode true those without it. On any status but Decoded, out holds no channels.
MeterDatagramStatus decodeMeterDatagram(const std::uint8_t* data, std::size_t size, bool mode, MeterDatagram& out);

// byte × 0.5 − 127 dB: 0 is −127 dB, 254 is 0 dB.
constexpr float meterLevel(std::uint8_t byte) noexcept
{
    return static_cast<float>(byte) * 0.5f - 127.0f;
}

} // namespace Sorvane::Communication::AudioMeters
