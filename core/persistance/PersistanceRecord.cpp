/*
 * Packs a type, path and payload into one length-prefixed record, and cuts such records back off
 * the head of a byte buffer. The cutter keeps no state between calls: the caller advances by
 * `consumed` and calls again with the rest.
 */
#include "persistance/PersistanceRecord.h"

namespace Sorvane::Communication::Persistance {

namespace {

void putBigEndian32(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

std::uint32_t getBigEndian32(const std::uint8_t* p)
{
    // Widened before shifting, since a byte promoted to int could shift into the sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

} // namespace

std::string encodePersistanceRecord(int type, std::string_view path, std::string_view payload)
{
    std::string out;
    // The length leaves out its own 4 bytes: path "/config" with no payload gives 5 + 7 = 12, so
    // 16 bytes in all.
    const std::size_t length = 5 + path.size() + payload.size();
    out.reserve(4 + length);
    putBigEndian32(out, static_cast<std::uint32_t>(length));
    out.push_back(static_cast<char>(type));
    putBigEndian32(out, static_cast<std::uint32_t>(path.size()));
    out.append(path);
    out.append(payload);
    return out;
}

PersistanceCutResult cutPersistanceRecord(const std::uint8_t* data, std::size_t size)
{
    PersistanceCutResult result;
    if (size < 4)
        return result;
    const std::uint32_t length = getBigEndian32(data);
    if (length == 0 || (length & 0x80000000u) != 0 || length > kMaxPersistanceRecordLength) {
        result.status = PersistanceCut::Broken;
        result.error = "Invalid message length !";
        return result;
    }
    // Also keeps `length - 5` below from wrapping around.
    if (length < 5) {
        result.status = PersistanceCut::Broken;
        result.error = "Invalid message data length !";
        return result;
    }
    // The path length is known as soon as the header is in, so a broken one is caught
    // before waiting for a body that may never come.
    if (size >= 9) {
        const std::uint32_t pathLength = getBigEndian32(data + 5);
        if (pathLength > length - 5) {
            result.status = PersistanceCut::Broken;
            result.error = "Invalid message data length !";
            return result;
        }
    }
    // Cannot wrap, as size is at least 4 here. Past this point at least 9 bytes are present, so
    // the path length has been checked.
    if (size - 4 < length)
        return result;

    const std::uint32_t pathLength = getBigEndian32(data + 5);
    result.consumed = 4 + std::size_t(length);
    // `consumed` is already set, so the caller can step over the dropped record.
    if (pathLength + 5 == length) {
        result.status = PersistanceCut::Dropped;
        result.error = "Message without content !";
        return result;
    }
    result.status = PersistanceCut::Record;
    result.record.type = data[4];
    result.record.path.assign(reinterpret_cast<const char*>(data + 9), pathLength);
    result.record.payload.assign(reinterpret_cast<const char*>(data + 9 + pathLength), length - 5 - pathLength);
    return result;
}

} // namespace Sorvane::Communication::Persistance
