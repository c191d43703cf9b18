#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Records of the persistance protocol, carried in WebSocket binary frames:
//   L (4, big-endian, counts what follows) | type (1) | P (4, big-endian) | path (P) | JSON payload (L - 5 - P)
// Pure byte codec: no sockets, no threads.

namespace Sorvane::Communication::Persistance {

enum PersistanceMessageType : int {
    PersistanceGet = 0,
    PersistanceSub = 1,
    PersistanceUnsub = 2,
    PersistanceSet = 3,
    PersistancePub = 4,
};

// Largest record body accepted from a unit; anything larger is taken as a broken stream
// rather than a reason to allocate.
inline constexpr std::uint32_t kMaxPersistanceRecordLength = 16u * 1024u * 1024u;

// One record as it travels: the payload is JSON text, empty for GET, SUB and UNSUB requests.
struct PersistanceRecord {
    int type = PersistanceGet;
    std::string path;
    std::string payload;
};

std::string encodePersistanceRecord(int type, std::string_view path, std::string_view payload);

enum class PersistanceCut {
    Record,   // a whole record was cut; `consumed` bytes are used up
    NeedMore, // the head of the buffer is an incomplete record
    Dropped,  // a well-framed record without payload was consumed and dropped; go on after it
    Broken,   // the framing cannot be trusted (bad length, path past the record): close the connection
};

struct PersistanceCutResult {
    PersistanceCut status = PersistanceCut::NeedMore;
    std::size_t consumed = 0;
    PersistanceRecord record;
    const char* error = nullptr; // why a record was dropped or the stream is broken
};

// Cuts the first record from the head of `data`.
PersistanceCutResult cutPersistanceRecord(const std::uint8_t* data, std::size_t size);

} // namespace Sorvane::Communication::Persistance
