#pragma once
// The key and additional data that seal a status element's record key, worked out from the element's kind, value
// and identifiers and the deployment's public values. The value's four bytes (little-endian) key the digests:
// first = HMAC(value, first identifier), second = HMAC(value, second identifier). Any thread.

#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_HMACKey.h"
#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"

#include <cstdint>

namespace svecommon::v1 {

struct IdentifierDigests {
    svcrypto::MixedBuffer<32> first;
    svcrypto::MixedBuffer<32> second;

    IdentifierDigests(std::uint32_t value, const svcrypto::Identifier& firstIdentifier,
                      const svcrypto::Identifier& secondIdentifier);
    // The same with the value's key already made.
    IdentifierDigests(const svcrypto::HMACKey& valueKey, const svcrypto::Identifier& firstIdentifier,
                      const svcrypto::Identifier& secondIdentifier);
};

struct RecordSealing {
    svcrypto::AESKey key;
    // Exchange steps (2, 4): first digest then second; kind 3 the other way round. Internal steps (1, 5, 6): their
    // XOR.
    svcrypto::MixedBuffer<64> additionalData;
};

// The deployment's values a kind's record key comes from, as read at one moment: the public value (base-64 text)
// of the kind's group, the first for kinds 1, 3 and 5, the second for 2, 4 and 6, and the record label.
struct RecordSettings {
    svcrypto::MixedBuffer<64> publicValue;
    svcrypto::MixedBuffer<64> label;

    explicit RecordSettings(std::uint32_t kind);
    bool operator==(const RecordSettings& other) const noexcept;
};

// False for the kinds that have no record (0 and above 6). The key is the counter-mode derivation keyed by
// HMAC(value, public value) || both identifier digests, with the record label and the value's bytes as context.
bool recordSealing(std::uint32_t kind, std::uint32_t value, const svcrypto::Identifier& first,
                   const svcrypto::Identifier& second, RecordSealing& out);
// The same under settings already read.
bool recordSealing(std::uint32_t kind, std::uint32_t value, const svcrypto::Identifier& first,
                   const svcrypto::Identifier& second, const RecordSettings& settings, RecordSealing& out);

} // namespace svecommon::v1
