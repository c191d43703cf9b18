#pragma once
// Reads the status elements of a version-1 envelope's array, in order. Entries of another element format are
// passed over; an entry of format 1 that cannot be read fails the envelope. Lives for one read.

#include "svenvelope/svenvelope_EnvelopeReader_v1.h"

#include <cstddef>

namespace svecommon::v1 {

class StatusEnvelopeReader_v1 final : public svenvelope::v1::EnvelopeReader_v1 {
public:
    // The most entries one envelope may carry.
    static constexpr std::size_t MaxEntries = 1024;

private:
    void readHeader(svcrypto::JSONNode& root, svenvelope::ElementList& elements) override;
    // SVEnvelopeException "Invalid response" past MaxEntries; JSONException "JSON node is not an array" when the
    // element list is missing or no array.
    void readBody(svcrypto::JSONNode& body, svenvelope::ElementList& elements) override;
};

} // namespace svecommon::v1
