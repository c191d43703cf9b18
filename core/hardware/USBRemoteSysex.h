#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sorvane::Communication::Hardware::USBRemote {

// The USB remote's system-exclusive messages. Pure functions over bytes; any thread.
//
// A message, decoded: F0, the tag 76 76 53 00, its type, the payload length L (16 bits, little-endian), the
// payload's CRC-32 (little-endian, 0 for no payload), the payload, F7: L + 13 bytes. On the wire the L + 11 bytes
// between the markers travel in groups of 7, each led by a byte that holds bit 7 of the group's byte k in bit k.
namespace Sysex {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kStart = 0xF0;
inline constexpr std::uint8_t kEnd = 0xF7;
inline constexpr std::size_t kHeaderSize = 12; // start marker to CRC
inline constexpr std::size_t kFrameOverhead = kHeaderSize + 1;

enum MessageType : std::uint8_t {
    IdRequest = 0,
    IdReply = 1,
    UnitGoneLast = 2,
    UnitGoneSecond = 7,
    UnitGoneFirst = 11,
};

// The decoded message of that type and payload; the payload must stay below 65536 bytes.
Bytes encodeMessage(std::uint8_t type, const std::uint8_t* payload, std::size_t length);
// Decoded message to wire frame: the markers stay, the bytes between them are packed. Any frame of at least the
// two markers; shorter input comes back unchanged.
Bytes pack(const Bytes& decoded);
// Wire frame (F0 … F7) to its decoded form: every 8th byte between the markers, from the first, is a prefix.
Bytes unpack(const std::uint8_t* wire, std::size_t length);
// Wire frame of a message: pack(encodeMessage(...)).
Bytes wireMessage(std::uint8_t type, const Bytes& payload = {});

// The three frames that tell the remote its unit is gone, in the order they are sent.
const std::vector<Bytes>& unitGoneSequence();

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t length);

// What a decoded message is, before its type is read.
enum class Check {
    Valid,
    TooShort,   // 12 bytes or fewer
    BadHeader,  // start marker or tag
    BadLength,  // the length field disagrees with the size
    BadFooter,  // no end marker where the length puts it
};
Check checkMessage(const Bytes& decoded);

inline std::uint8_t messageType(const Bytes& decoded) { return decoded[5]; }
std::size_t payloadLength(const Bytes& decoded);
std::uint32_t crcField(const Bytes& decoded);

// The identity an ID reply carries.
struct RemoteIdentity {
    std::string name;   // "rm-" and the low 20 bits of the number word, at least five digits
    std::string serial; // 12 upper-case hex digits
};
inline constexpr std::size_t kIdReplyMinimumPayload = 48;
// From a valid ID reply's payload of at least 48 bytes.
RemoteIdentity decodeIdReply(const std::uint8_t* payload, std::size_t length);

// hex8(word 0 + word 2, modulo 2^32) followed by the four top hex digits of word 1; the same rule when the sum
// is 0, so the text is always 12 digits.
std::string serialText(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2);

} // namespace Sysex

} // namespace Sorvane::Communication::Hardware::USBRemote
