#include "hardware/USBRemoteSysex.h"

#include "SpacedHex.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Sysex = Sorvane::Communication::Hardware::USBRemote::Sysex;
using SorvaneTest::hexBytes;
using SorvaneTest::spacedHex;

namespace {

// The fixed frames exactly as the remote expects them on the wire.
TEST(USBRemoteSysexTest, FixedFramesOnTheWire)
{
    const struct {
        const char* name;
        Sysex::Bytes frame;
        const char* wire;
    } cases[] = {
        {"ID request", Sysex::wireMessage(Sysex::IdRequest), "F0 00 76 76 53 00 00 00 00 00 00 00 00 00 F7"},
        {"unit gone 1", Sysex::unitGoneSequence()[0], "F0 00 76 76 53 00 0B 00 00 00 00 00 00 00 F7"},
        {"unit gone 2", Sysex::unitGoneSequence()[1],
         "F0 00 76 76 53 00 07 08 00 06 3E 4E 1E 20 00 00 00 18 00 64 64 7F 7F F7"},
        {"unit gone 3", Sysex::unitGoneSequence()[2], "F0 00 76 76 53 00 02 00 00 00 00 00 00 00 F7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spacedHex(c.frame), c.wire) << c.name;
    EXPECT_EQ(Sysex::unitGoneSequence().size(), 3u);
    const Sysex::Bytes payload = hexBytes("00 00 00 00 64 64 FF FF");
    EXPECT_EQ(Sysex::crc32(payload.data(), payload.size()), 0x209ECE3Eu);
    EXPECT_EQ(Sysex::crc32(nullptr, 0), 0u);
}

// Each group of seven is led by the byte of their top bits; the last group may be short.
TEST(USBRemoteSysexTest, PackGroupsSevenBytesBehindTheirTopBits)
{
    const struct {
        const char* decoded;
        const char* wire;
    } cases[] = {
        {"F0 F7", "F0 F7"},
        {"F0 81 F7", "F0 01 01 F7"},
        {"F0 01 82 03 84 05 86 F7", "F0 2A 01 02 03 04 05 06 F7"},
        {"F0 FF FF FF FF FF FF FF F7", "F0 7F 7F 7F 7F 7F 7F 7F 7F F7"},
        {"F0 FF FF FF FF FF FF FF 80 F7", "F0 7F 7F 7F 7F 7F 7F 7F 7F 01 00 F7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spacedHex(Sysex::pack(hexBytes(c.decoded))), c.wire) << c.decoded;
        const auto wire = hexBytes(c.wire);
        EXPECT_EQ(spacedHex(Sysex::unpack(wire.data(), wire.size())), c.decoded) << c.wire;
    }
}

// Payload lengths 0, 1, 6, 7, 8 and the largest the remote's buffer takes come back unchanged; the wire frame
// has its computed length and no byte above 0x7F between the markers.
TEST(USBRemoteSysexTest, RoundTripKeepsEveryPayloadLength)
{
    for (const std::size_t length : {0u, 1u, 6u, 7u, 8u, 16384u - 13u - 16384u / 8u}) {
        Sysex::Bytes payload(length);
        std::iota(payload.begin(), payload.end(), std::uint8_t{0x7A});
        const Sysex::Bytes decoded = Sysex::encodeMessage(0x42, payload.data(), payload.size());
        ASSERT_EQ(decoded.size(), length + 13);
        const Sysex::Bytes wire = Sysex::pack(decoded);
        EXPECT_EQ(wire.size(), 2 + (length + 11) + (length + 11 + 6) / 7) << length;
        EXPECT_LE(wire.size(), 16384u);
        for (std::size_t i = 1; i + 1 < wire.size(); ++i)
            ASSERT_LT(wire[i], 0x80) << "byte " << i << " of a " << length << "-byte payload";
        const Sysex::Bytes back = Sysex::unpack(wire.data(), wire.size());
        EXPECT_EQ(back, decoded) << length;
        EXPECT_EQ(Sysex::checkMessage(back), Sysex::Check::Valid);
        EXPECT_EQ(Sysex::payloadLength(back), length);
        EXPECT_EQ(Sysex::crcField(back), Sysex::crc32(payload.data(), payload.size()));
    }
}

TEST(USBRemoteSysexTest, ChecksFindTheFirstFault)
{
    const struct {
        const char* decoded;
        Sysex::Check check;
    } cases[] = {
        {"F0 76 76 53 00 03 00 00 00 00 00 00 F7", Sysex::Check::Valid},
        {"F0 76 76 53 00 03 00 00 00 00 00 F7", Sysex::Check::TooShort},
        {"F0 76 76 53 01 03 00 00 00 00 00 00 F7", Sysex::Check::BadHeader},
        {"F0 77 76 53 00 03 00 00 00 00 00 00 F7", Sysex::Check::BadHeader},
        {"F0 76 76 53 00 03 00 00 00 00 00 00 00 F7", Sysex::Check::BadLength},
        {"F0 76 76 53 00 03 01 00 00 00 00 00 F7", Sysex::Check::BadLength},
        {"F0 76 76 53 00 03 01 00 00 00 00 00 00 00", Sysex::Check::BadFooter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sysex::checkMessage(hexBytes(c.decoded)), c.check) << c.decoded;
}

TEST(USBRemoteSysexTest, IdReplyNamesTheRemoteAndItsSerial)
{
    // Words 0x12345678, 0x9ABCDEF0, 0x00000001 at payload offsets 4, 8, 12; number word 0x00F0002A at 44.
    const Sysex::Bytes wire = hexBytes("F0 00 76 76 53 00 01 30 00 08 64 1B 3F 2D 00 00 00 60 00 78 56 34 12 70 5E 03 "
                                       "3C 1A 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                       "00 00 00 00 00 00 00 00 00 00 00 00 2A 02 00 70 00 F7");
    const Sysex::Bytes decoded = Sysex::unpack(wire.data(), wire.size());
    ASSERT_EQ(Sysex::checkMessage(decoded), Sysex::Check::Valid);
    ASSERT_EQ(Sysex::messageType(decoded), Sysex::IdReply);
    EXPECT_EQ(Sysex::crcField(decoded), Sysex::crc32(decoded.data() + 12, 48));
    const auto identity = Sysex::decodeIdReply(decoded.data() + 12, 48);
    EXPECT_EQ(identity.name, "rm-00042");
    EXPECT_EQ(identity.serial, "123456799ABC");

    Sysex::Bytes payload(48);
    payload[44] = 0xFF;
    payload[45] = 0xFF;
    payload[46] = 0x0F;
    EXPECT_EQ(Sysex::decodeIdReply(payload.data(), payload.size()).name, "rm-1048575");
    EXPECT_EQ(Sysex::decodeIdReply(payload.data(), 47).name, "") << "a short payload names nothing";

    EXPECT_EQ(Sysex::serialText(0xFFFFFFFF, 0xABCD0123, 1), "00000000ABCD") << "the sum wraps at 2^32";
    EXPECT_EQ(Sysex::serialText(0, 0, 0), "000000000000");
}

} // namespace
