#pragma once
// The version-1 status element. Its kind is the step of the exchange that made it. Its body carries the kind, the
// values, the identifiers, the sealed record key, the sealed record and the signature; the private or public key,
// the signed bytes and the record key stay with the element and reach a peer only inside the sealed record.
// One thread at a time changes an element; a finalised element may be read from several.

#include "svecommon/svecommon_StatusEnvelopeElement.h"

#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"
#include "svcrypto/svcrypto_PKey.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace svecommon::v1 {

class StatusEnvelopeElement_v1 final : public StatusEnvelopeElement {
public:
    enum Kind : std::uint32_t {
        Idle = 0,
        Fetching = 1,       // the unit's answer to the fetch
        Initiating = 2,     // the service's answer to the initiate
        Committing = 3,     // the service's answer to the commit
        Responding = 4,     // the reply to a query
        InternalSource = 5, // made by the session from a complete record
        InternalTarget = 6, // made by the session for a target
    };
    // The kind of a body whose kind text is none of the table's.
    static constexpr std::uint32_t UnknownKind = 0xFFFFFFFF;

    StatusEnvelopeElement_v1();
    ~StatusEnvelopeElement_v1() override;

    // Kinds 0 to 6 only; another kind raises SVEException "Missing or invalid value in envelope JSON".
    void write(svcrypto::JSONNode& object) const override;
    // All ten members are required. SVEException "Unexpected JSON node" (not an object), "Missing or invalid value
    // in envelope JSON", "Invalid UUID"; CryptoException "Unexpected base-64 data". A failed read changes nothing.
    void read(const svcrypto::JSONNode& object) override;

    std::uint32_t value() const override { return value_; }
    std::int64_t startsAt() const override { return startsAt_; }
    std::int64_t endsAt() const override { return endsAt_; }
    svcrypto::Identifier firstIdentifier() const override { return first_; }
    svcrypto::Identifier secondIdentifier() const override { return second_; }
    svcrypto::ByteRange data() const override { return signature_.span(); }
    int statusRecord(StatusRecord& out) const noexcept override;

    std::uint32_t kind() const noexcept { return kind_; }
    std::uint64_t format() const noexcept { return format_; }
    void setKind(std::uint32_t kind) noexcept { change(kind_, kind); }
    void setValue(std::uint32_t value) noexcept { change(value_, value); }
    void setStartsAt(std::int64_t at) noexcept { change(startsAt_, at); }
    void setEndsAt(std::int64_t at) noexcept { change(endsAt_, at); }
    void setFirstIdentifier(const svcrypto::Identifier& identifier) noexcept { change(first_, identifier); }
    void setSecondIdentifier(const svcrypto::Identifier& identifier) noexcept { change(second_, identifier); }
    // The bytes the step signs.
    void setSignedData(svcrypto::ByteRange bytes) { signedData_.assign(bytes); }
    // The private key (PKCS #8 DER) a source or target element signs with.
    void setPrivateKey(svcrypto::ByteRange der) { key_.assign(der); }

    // Kinds 5 and 6: signs with the private key (the second identifier for 6, the signed bytes for 5) and seals
    // under a fresh random record key. SVEException "Invalid step for finalizing status envelope" for other kinds.
    void finaliseForTarget();
    // The same with the private key already parsed; it must be the key whose DER the element holds.
    void finaliseForTarget(const svcrypto::PKey& signer);
    // Kinds 2, 3 and 4: keeps the public key of privateKey, derives the record key from the identifier digests and
    // the two ranges, signs with privateKey (the second identifier for 2, the signed bytes for 3 and 4) and seals.
    // SVEException "Invalid step for finalizing status envelope" for other kinds.
    void finaliseReceived(svcrypto::ByteRange privateKey, svcrypto::ByteRange first, svcrypto::ByteRange second);
    // The same with the key already parsed (a service signs every answer with one key).
    void finaliseReceived(const svcrypto::PKey& signer, svcrypto::ByteRange first, svcrypto::ByteRange second);
    // The key the element was last finalised with, parsed (an empty handle before): its public half without
    // parsing the DER again.
    const svcrypto::PKey& signer() const noexcept { return signer_; }

private:
    // SVEException "Invalid step for finalizing status envelope" unless the kind is a received step (2 to 4) or,
    // for received false, a source or target (5, 6).
    void requireKind(bool received) const;
    // Any change of the element drops the record it last opened.
    void forgetOpened() noexcept;
    template <typename T>
    void change(T& field, const T& value) noexcept
    {
        field = value;
        forgetOpened();
    }
    // The second identifier for kinds 2 and 6, the signed bytes for the others, into the signature.
    void signStep(const svcrypto::PKey& signer);
    void seal();

    std::uint32_t kind_ = Idle;
    std::uint64_t format_ = 1;
    std::uint32_t value_ = 0;
    std::int64_t startsAt_ = 0;
    std::int64_t endsAt_ = 0;
    svcrypto::Identifier first_;
    svcrypto::Identifier second_;
    svcrypto::MixedBuffer<256> key_;
    svcrypto::MixedBuffer<256> signedData_;
    svcrypto::MixedBuffer<256> signature_;
    svcrypto::MixedBuffer<256> recordKey_;
    svcrypto::MixedBuffer<256> sealedKey_;
    svcrypto::MixedBuffer<256> sealedRecord_;
    svcrypto::PKey signer_;
    // The record last opened, with the settings it opened under: opened again, it is copied rather than deciphered
    // while the element and those settings are unchanged. Wiped with the element.
    struct Opened;
    mutable std::mutex openedMutex_;
    mutable std::unique_ptr<Opened> opened_;
};

// The 16 bytes of a UUID text of 36 characters (8-4-4-4-12 hexadecimal digits of either case), or of 38 whose
// first and last characters are passed over. SVEException "Invalid UUID" for anything else.
void parseUuid(const char* text, std::size_t len, std::uint8_t out[16]);

// Base-64 text into a buffer sized to the decoded length; the empty text leaves the buffer as it was.
// CryptoException "Unexpected base-64 data" (the buffer then unchanged).
void decodeBase64(const char* text, std::size_t len, svcrypto::MixedBuffer<64>& out);
void decodeBase64(const char* text, std::size_t len, svcrypto::MixedBuffer<256>& out);

} // namespace svecommon::v1
