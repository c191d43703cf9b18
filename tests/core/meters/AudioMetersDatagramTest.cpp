/*
 * Checks decodeMeterDatagram against hand-made input: a literal sample, a patched copy of it, and
 * a table that varies size, length field, flags and magic. bytes() turns the sample's hex text
 * into data, while datagram() builds the table's inputs from just the fields under test. The table
 * decodes all its rows into one MeterDatagram, so its channel counts also show that a rejected
 * datagram empties the result.
 */
#include "meters/AudioMetersDatagram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Sorvane::Communication::AudioMeters;

namespace {

// Splits on whitespace, so the double spaces that group the sample's fields do no harm. A token
// that is not hex makes std::stoul throw.
std::vector<std::uint8_t> bytes(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

// A well-formed datagram of the given total size (channel entries filled with their index), length field and
// flags as given.
std::vector<std::uint8_t> datagram(std::size_t size, std::uint32_t lengthField, std::uint16_t flags)
{
    std::vector<std::uint8_t> data(size, 0);
    const std::uint8_t head[] = {0x72, 0xF8, 0x1F, 0x00};
    // This loop and the next stop at size, so a total of 7 gives the magic and three length bytes
    // instead of a write past the end.
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        data[i] = head[i];
    // Low byte first: 504 is 0x1F8, so bytes 4 and 5 become F8 and 01.
    for (std::size_t i = 0; i < 4 && 4 + i < size; ++i)
        data[4 + i] = static_cast<std::uint8_t>(lengthField >> (8 * i));
    // The flags go high byte first, unlike the length, and are left out when there is no room for
    // byte 11.
    if (size >= 12) {
        data[10] = static_cast<std::uint8_t>(flags >> 8);
        data[11] = static_cast<std::uint8_t>(flags);
    }
    for (std::size_t at = 40; at < size; ++at)
        data[at] = static_cast<std::uint8_t>((at - 40) / 8);
    return data;
}

// 48 bytes, matching the 0x30 in the length field: a 40-byte header with the big-endian numbers 1,
// 2 and 3 from byte 16 on, then one 8-byte channel entry.
const char* kSample = "72 F8 1F 00  30 00 00 00  00 00  00 11  00 00 00 00"
                      "  00 00 00 00 00 00 00 01  00 00 00 00 00 00 00 02  00 00 00 00 00 00 00 03"
                      "  02 FE F0 C8 04 00 00 00";

std::string hex(const std::vector<std::uint8_t>& data)
{
    std::ostringstream out;
    // The cut at 48 bytes keeps a failure of the 504-byte row readable.
    for (std::size_t i = 0; i < data.size() && i < 48; ++i)
        out << std::hex << int(data[i]) << ' ';
    return out.str();
}

} // namespace

TEST(AudioMetersDatagram, DecodesHeaderAndChannel)
{
    const auto data = bytes(kSample);
    MeterDatagram out;
    ASSERT_EQ(decodeMeterDatagram(data.data(), data.size(), false, out), MeterDatagramStatus::Decoded);
    EXPECT_EQ(out.header, (Sorvane::Notification::AudioMetersNotification::Header{1, 2, 3}));
    ASSERT_EQ(out.channels.size(), 1u);
    EXPECT_EQ(out.channels[0].channelId, 2);
    // A level byte b reads as (b - 254) / 2: 0xFE gives 0, 0xF0 (240) gives -7 and 0xC8 (200)
    // gives -27.
    EXPECT_EQ(out.channels[0].peak, 0.0f);
    EXPECT_EQ(out.channels[0].peakHold, -7.0f);
    EXPECT_EQ(out.channels[0].rms, -27.0f);
    EXPECT_EQ(out.channels[0].label, 4u);
}

TEST(AudioMetersDatagram, LabelIsReadLittleEndianAndLevelsSpanTheScale)
{
    auto data = bytes(kSample);
    const std::uint8_t entry[] = {0xFF, 0x00, 0x01, 0xFF, 0x4C, 0x66, 0x65, 0x00}; // label bytes "Lfe\0"
    // Replaces the channel entry alone, so the header and its length of 48 stay valid.
    std::copy(std::begin(entry), std::end(entry), data.begin() + 40);
    MeterDatagram out;
    ASSERT_EQ(decodeMeterDatagram(data.data(), data.size(), false, out), MeterDatagramStatus::Decoded);
    EXPECT_EQ(out.channels[0].channelId, 255);
    EXPECT_EQ(out.channels[0].peak, -127.0f);
    EXPECT_EQ(out.channels[0].peakHold, -126.5f);
    EXPECT_EQ(out.channels[0].rms, 0.5f);
    EXPECT_EQ(out.channels[0].label, 0x0065664Cu);
}

TEST(AudioMetersDatagram, AcceptanceTable)
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> data;
        bool mode;
        // Eight bytes reach the length check and give BadLength even when the field agrees with
        // the size, while seven give TooShort.
        MeterDatagramStatus status;
        // Whole entries only: 47 bytes leave 7 after the header and give 0, 504 leave 464 and give
        // 58.
        std::size_t channels;
    };
    auto badMagic = datagram(48, 48, 0x11);
    badMagic[3] = 0x01;
    const Row rows[] = {
        {"header only", datagram(40, 40, 0x11), false, MeterDatagramStatus::Decoded, 0},
        {"47 bytes", datagram(47, 47, 0x11), false, MeterDatagramStatus::Decoded, 0},
        {"48 bytes", datagram(48, 48, 0x11), false, MeterDatagramStatus::Decoded, 1},
        {"largest", datagram(504, 504, 0x11), false, MeterDatagramStatus::Decoded, 58},
        {"mode true kind", datagram(48, 48, 0x01), true, MeterDatagramStatus::Decoded, 1},
        {"all channel bits", datagram(48, 48, 0x17), false, MeterDatagramStatus::Decoded, 1},
        {"mode false lacks bit 4", datagram(48, 48, 0x01), false, MeterDatagramStatus::BadFlags, 0},
        {"mode true has bit 4", datagram(48, 48, 0x11), true, MeterDatagramStatus::BadFlags, 0},
        {"no channel bits", datagram(48, 48, 0x10), false, MeterDatagramStatus::BadFlags, 0},
        {"length field 49", datagram(48, 49, 0x11), false, MeterDatagramStatus::BadLength, 0},
        {"length field 47", datagram(48, 47, 0x11), false, MeterDatagramStatus::BadLength, 0},
        {"over capacity", datagram(512, 512, 0x11), false, MeterDatagramStatus::BadLength, 0},
        {"shorter than header", datagram(39, 39, 0x11), false, MeterDatagramStatus::BadLength, 0},
        {"magic and length only", datagram(8, 8, 0), false, MeterDatagramStatus::BadLength, 0},
        {"bad magic", badMagic, false, MeterDatagramStatus::BadMagic, 0},
        {"7 bytes", datagram(7, 7, 0), false, MeterDatagramStatus::TooShort, 0},
        {"empty", {}, false, MeterDatagramStatus::TooShort, 0},
    };
    MeterDatagram out;
    for (const Row& row : rows) {
        // A previous decode must leave nothing behind.
        out.channels.resize(3);
        EXPECT_EQ(decodeMeterDatagram(row.data.data(), row.data.size(), row.mode, out), row.status)
            << row.name << ": " << hex(row.data);
        EXPECT_EQ(out.channels.size(), row.channels) << row.name;
    }
    const auto data = datagram(504, 504, 0x11);
    decodeMeterDatagram(data.data(), data.size(), false, out);
    // datagram() fills the entry at byte 496 with (496 - 40) / 8 = 57, so this shows that the last
    // entry was read from its own offset.
    EXPECT_EQ(out.channels.back().channelId, 57);
}
