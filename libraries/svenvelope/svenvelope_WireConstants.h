#pragma once
// What both ends of a status exchange must spell alike: the member names of the envelope, of a status element's
// body, of its sealed record and of the commit document, the envelope type text, and the format values. The client
// libraries and the test service include this one header. Names are held scrambled (ScrambledText); the kind texts
// travel as they stand.

#include "svenvelope/svenvelope_ScrambledText.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace svenvelope::wire {

// Envelope: {version, type, elements} in this order.
inline constexpr ScrambledText EnvelopeVersion{"sveVersion", 0x3c};
inline constexpr ScrambledText EnvelopeType{"sveType", 0x71};
inline constexpr ScrambledText EnvelopeElements{"sveElements", 0x2e};

// The type text of the status envelope, and the one envelope version its factories write and read.
inline constexpr ScrambledText StatusEnvelopeType{"svStatus", 0x5d};
inline constexpr std::uint32_t StatusEnvelopeVersion = 1;

// Status element body, in the order written. The second member carries the element format; only format 1 is read.
inline constexpr ScrambledText ElementKind{"step", 0x13};
inline constexpr ScrambledText ElementFormat{"elementFormatRevision", 0x66};
inline constexpr ScrambledText ElementValue{"realm", 0x4a};
inline constexpr ScrambledText ElementStartsAt{"startsAtUtc", 0x29};
inline constexpr ScrambledText ElementEndsAt{"expiresAtUtc", 0x57};
inline constexpr ScrambledText ElementFirstIdentifier{"subjectIdentifierV1", 0x1b};
inline constexpr ScrambledText ElementSecondIdentifier{"partnerIdentifierV1", 0x62};
inline constexpr ScrambledText ElementSealedKey{"sealedKeyV1", 0x35};
inline constexpr ScrambledText ElementSealedRecord{"sealedRecordV1", 0x0f};
inline constexpr ScrambledText ElementSignature{"signature", 0x44};
inline constexpr std::uint64_t ElementFormatVersion = 1;

// The kind texts of a status element, by kind 0 to 6.
inline constexpr std::array<std::string_view, 7> ElementKindTexts = {
    "idle", "fetching", "initiating", "committing", "responding", "internalSource", "internalTarget"};

// Sealed record: the element's values and the base-64 texts of its six buffers.
inline constexpr ScrambledText RecordFormat{"format", 0x21};
inline constexpr ScrambledText RecordValue{"realm", 0x6b};
inline constexpr ScrambledText RecordStartsAt{"startsAt", 0x18};
inline constexpr ScrambledText RecordEndsAt{"endsAt", 0x5e};
inline constexpr ScrambledText RecordFirstIdentifier{"subject", 0x27};
inline constexpr ScrambledText RecordSecondIdentifier{"partner", 0x73};
inline constexpr ScrambledText RecordKey{"key", 0x0d};
inline constexpr ScrambledText RecordData{"data", 0x39};
inline constexpr ScrambledText RecordSignature{"signature", 0x52};
inline constexpr ScrambledText RecordRecordKey{"recordKey", 0x1e};
inline constexpr ScrambledText RecordSealedKey{"sealedKey", 0x48};
inline constexpr ScrambledText RecordPreviousSeal{"previousSeal", 0x6d};

// Commit document: an array of {value, identifier text, base-64 public key}, one per source the client signs for.
inline constexpr ScrambledText CommitValue{"realm", 0x26};
inline constexpr ScrambledText CommitIdentifier{"subjectIdText", 0x59};
inline constexpr ScrambledText CommitPublicKey{"publicKey", 0x14};

static_assert(EnvelopeVersion.size() == 10 && EnvelopeType.size() == 7 && EnvelopeElements.size() == 11);
static_assert(StatusEnvelopeType.size() == 8);
static_assert(ElementKind.size() == 4 && ElementFormat.size() == 21 && ElementValue.size() == 5
              && ElementStartsAt.size() == 11 && ElementEndsAt.size() == 12 && ElementFirstIdentifier.size() == 19
              && ElementSecondIdentifier.size() == 19 && ElementSealedKey.size() == 11
              && ElementSealedRecord.size() == 14 && ElementSignature.size() == 9);
static_assert(CommitValue.size() == 5 && CommitIdentifier.size() == 13 && CommitPublicKey.size() == 9);

} // namespace svenvelope::wire
