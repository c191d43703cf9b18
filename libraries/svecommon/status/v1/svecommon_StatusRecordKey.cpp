#include "svecommon/status/v1/svecommon_StatusRecordKey.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"
#include "svecommon/svecommon_StatusSettings.h"

#include "svcrypto/svcrypto_PKey.h"

namespace svecommon::v1 {

namespace {

using Element = StatusEnvelopeElement_v1;

struct ValueBytes {
    std::uint8_t bytes[4];
    explicit ValueBytes(std::uint32_t value) noexcept { svcrypto::storeLittleEndian(bytes, value); }
    svcrypto::ByteRange range() const noexcept { return {bytes, sizeof bytes}; }
};

svcrypto::ByteRange bytesOf(const svcrypto::Identifier& identifier) noexcept
{
    return {identifier.bytes().data(), identifier.bytes().size()};
}

} // namespace

IdentifierDigests::IdentifierDigests(std::uint32_t value, const svcrypto::Identifier& firstIdentifier,
                                     const svcrypto::Identifier& secondIdentifier)
    : IdentifierDigests(svcrypto::HMACKey(ValueBytes(value).range()), firstIdentifier, secondIdentifier)
{
}

IdentifierDigests::IdentifierDigests(const svcrypto::HMACKey& valueKey, const svcrypto::Identifier& firstIdentifier,
                                     const svcrypto::Identifier& secondIdentifier)
{
    valueKey.authenticate(bytesOf(firstIdentifier), first);
    valueKey.authenticate(bytesOf(secondIdentifier), second);
}

RecordSettings::RecordSettings(std::uint32_t kind)
{
    const bool firstValue = kind == Element::Fetching || kind == Element::Committing || kind == Element::InternalSource;
    StatusSettings::read(firstValue ? StatusSettings::Item::RecordValueFirst : StatusSettings::Item::RecordValueSecond,
                         publicValue);
    StatusSettings::read(StatusSettings::Item::RecordLabel, label);
}

bool RecordSettings::operator==(const RecordSettings& other) const noexcept
{
    return publicValue.size() == other.publicValue.size() && label.size() == other.label.size()
           && svcrypto::constantTimeEqual(publicValue.data(), other.publicValue.data(), publicValue.size())
           && svcrypto::constantTimeEqual(label.data(), other.label.data(), label.size());
}

bool recordSealing(std::uint32_t kind, std::uint32_t value, const svcrypto::Identifier& first,
                   const svcrypto::Identifier& second, RecordSealing& out)
{
    if (kind == Element::Idle || kind > Element::InternalTarget)
        return false;
    return recordSealing(kind, value, first, second, RecordSettings(kind), out);
}

bool recordSealing(std::uint32_t kind, std::uint32_t value, const svcrypto::Identifier& first,
                   const svcrypto::Identifier& second, const RecordSettings& settings, RecordSealing& out)
{
    if (kind == Element::Idle || kind > Element::InternalTarget)
        return false;
    svcrypto::MixedBuffer<64> publicValue;
    decodeBase64(reinterpret_cast<const char*>(settings.publicValue.data()), settings.publicValue.size(), publicValue);

    // The value's bytes key all three digests and are the derivation's context.
    const ValueBytes context(value);
    const svcrypto::HMACKey valueKey(context.range());
    const IdentifierDigests digests(valueKey, first, second);
    svcrypto::MixedBuffer<32> valueDigest;
    valueKey.authenticate(publicValue.span(), valueDigest);
    svcrypto::MixedBuffer<128> keyInput;
    keyInput.resize(96);
    svcrypto::copyBytes(keyInput.data(), valueDigest.data(), 32);
    svcrypto::copyBytes(keyInput.data() + 32, digests.first.data(), 32);
    svcrypto::copyBytes(keyInput.data() + 64, digests.second.data(), 32);

    svcrypto::MixedBuffer<32> keyBytes;
    keyBytes.resize(32);
    svcrypto::hkdf(keyInput.span(), settings.label.span(), context.range(), keyBytes.span());
    out.key.fromBytes(keyBytes.span());

    switch (kind) {
    case Element::Initiating:
    case Element::Responding:
    case Element::Committing: {
        const bool reversed = kind == Element::Committing;
        out.additionalData.resize(64);
        svcrypto::copyBytes(out.additionalData.data(), (reversed ? digests.second : digests.first).data(), 32);
        svcrypto::copyBytes(out.additionalData.data() + 32, (reversed ? digests.first : digests.second).data(), 32);
        break;
    }
    default:
        out.additionalData.resize(32);
        svcrypto::xorBuffers(digests.first.span(), digests.second.span(), out.additionalData.span());
        break;
    }
    return true;
}

} // namespace svecommon::v1
