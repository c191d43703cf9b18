/*
 * Checks the byte layout of persistance records as encodePersistanceRecord writes them and
 * cutPersistanceRecord cuts them. A record is a 4-byte big-endian length that counts everything
 * after itself, a type byte, a 4-byte path length, the path and the JSON payload. The cutter is
 * given joined, truncated and malformed buffers, and its status tells whether to wait for more
 * bytes, step on or give up.
 */
#include "persistance/PersistanceRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Sorvane::Communication::Persistance;

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    // Two digits, a space and the terminating null fill the four bytes exactly.
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

PersistanceCutResult cut(const std::string& buffer)
{
    return cutPersistanceRecord(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size());
}

} // namespace

TEST(PersistanceRecord, GetOfConfigIsSixteenBytes)
{
    // 1 type byte, 4 path length bytes and 7 path bytes make the length 12; its own 4 bytes bring
    // the record to 16.
    EXPECT_EQ(hex(encodePersistanceRecord(PersistanceGet, "/config", "")),
              hex(bytes({0, 0, 0, 12, 0, 0, 0, 0, 7}) + "/config"));
}

TEST(PersistanceRecord, SetOfMainDestinationIsFiftyBytes)
{
    const std::string record = encodePersistanceRecord(PersistanceSet, "/monitoring/control", "{\"main_destination\":3}");
    ASSERT_EQ(record.size(), 50u);
    // 0x2E is 46: 1 for the type, 4 for the path length, 19 (0x13) for the path and 22 for the
    // JSON.
    EXPECT_EQ(hex(record.substr(0, 9)), hex(bytes({0, 0, 0, 0x2E, 3, 0, 0, 0, 0x13})));
}

TEST(PersistanceRecord, CutsRecordsOneAfterTheOther)
{
    const std::string two = encodePersistanceRecord(PersistancePub, "/a", "{\"b\":1}")
        + encodePersistanceRecord(PersistanceGet, "/c", "[1]");
    const auto first = cut(two);
    ASSERT_EQ(first.status, PersistanceCut::Record);
    EXPECT_EQ(first.record.type, PersistancePub);
    EXPECT_EQ(first.record.path, "/a");
    EXPECT_EQ(first.record.payload, "{\"b\":1}");
    const auto second = cut(two.substr(first.consumed));
    ASSERT_EQ(second.status, PersistanceCut::Record);
    EXPECT_EQ(second.record.path, "/c");
    EXPECT_EQ(second.consumed, two.size() - first.consumed);
}

TEST(PersistanceRecord, AnyPrefixOfARecordNeedsMore)
{
    const std::string record = encodePersistanceRecord(PersistancePub, "/vantorix/volume", "{\"volume\":-20}");
    // Starts at 0, so an empty buffer must ask for more as well.
    for (std::size_t n = 0; n < record.size(); ++n)
        EXPECT_EQ(cut(record.substr(0, n)).status, PersistanceCut::NeedMore) << "prefix of " << n << " bytes";
}

TEST(PersistanceRecord, BrokenFramingIsReportedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* name;
        std::string bytes;
        PersistanceCut expected;
    };
    // A length of 8 leaves 8 - 5 = 3 bytes for the path, so a path length of 9 is refused from the
    // header alone, without waiting for the path bytes. In the last case the path fills the record
    // (5 + 2 = 7): the framing holds, so the record is dropped rather than broken.
    const Case cases[] = {
        {"zero length", bytes({0, 0, 0, 0, 4}), PersistanceCut::Broken},
        {"negative length", bytes({0x80, 0, 0, 9, 4}), PersistanceCut::Broken},
        {"length over the cap", bytes({0x01, 0, 0, 1, 4}), PersistanceCut::Broken},
        {"no room for the path length", bytes({0, 0, 0, 3, 4, 0, 0}), PersistanceCut::Broken},
        {"path past the record (header only)", bytes({0, 0, 0, 8, 4, 0, 0, 0, 9}), PersistanceCut::Broken},
        {"path past the record (huge)", bytes({0, 0, 0, 8, 4, 0xFF, 0xFF, 0xFF, 0xFF}), PersistanceCut::Broken},
        {"no payload", bytes({0, 0, 0, 7, 4, 0, 0, 0, 2}) + "/a", PersistanceCut::Dropped},
    };
    for (const auto& c : cases) {
        const auto result = cut(c.bytes);
        EXPECT_EQ(result.status, c.expected) << c.name << ": " << hex(c.bytes);
        EXPECT_NE(result.error, nullptr) << c.name;
    }
    // A dropped record still reports its full size, 4 + 7, so that the caller can step over it to
    // the next one.
    EXPECT_EQ(cut(bytes({0, 0, 0, 7, 4, 0, 0, 0, 2}) + "/a").consumed, 11u);
}
