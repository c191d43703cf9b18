#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svecommon/status/v1/svecommon_StatusRecordKey.h"

#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVEException.h"
#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_JSONDocument.h"
#include "svcrypto/svcrypto_PKey.h"

#include <string>

namespace svecommon::v1 {

namespace wire = svenvelope::wire;
using svcrypto::JSONNode;
using svcrypto::MixedBuffer;
using svenvelope::SVEException;

namespace {

constexpr const char* InvalidValue = "Missing or invalid value in envelope JSON";

int hexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <std::size_t N>
void decodeInto(const char* text, std::size_t len, MixedBuffer<N>& out)
{
    if (!text || len == 0)
        return;
    MixedBuffer<N> decoded;
    decoded.resize(len / 4 * 3);
    const std::size_t n = svcrypto::base64Decode(text, len, decoded.data(), decoded.size());
    decoded.resize(n);
    out = std::move(decoded);
}

svcrypto::Identifier identifierFrom(std::string_view text)
{
    std::uint8_t bytes[16];
    parseUuid(text.data(), text.size(), bytes);
    svcrypto::Identifier identifier;
    identifier.fromBytes(bytes);
    return identifier;
}

svcrypto::Identifier zeroIdentifier()
{
    const std::uint8_t zero[16] = {};
    svcrypto::Identifier identifier;
    identifier.fromBytes(zero);
    return identifier;
}

// A member holding a signed or unsigned 64-bit integer, else SVEException.
template <std::size_t N>
std::uint64_t integerMember(const JSONNode& object, const svenvelope::ScrambledText<N>& name)
{
    const auto bits = svenvelope::integerBits(svenvelope::getMember(object, name));
    if (!bits)
        SVCORE_THROW(SVEException, "%s", InvalidValue);
    return *bits;
}

template <std::size_t N>
std::string stringMember(const JSONNode& object, const svenvelope::ScrambledText<N>& name)
{
    const svcore::Variant value = svenvelope::getMember(object, name);
    const auto text = svenvelope::stringView(value);
    if (!text)
        SVCORE_THROW(SVEException, "%s", InvalidValue);
    return std::string(*text);
}

template <std::size_t N>
svcrypto::Identifier identifierMember(const JSONNode& object, const svenvelope::ScrambledText<N>& name)
{
    return identifierFrom(stringMember(object, name));
}

// Base-64 texts that may carry secrets are decoded straight from the document's own (wiped) storage.
template <std::size_t N>
void bufferMember(const JSONNode& object, const svenvelope::ScrambledText<N>& name, MixedBuffer<256>& out)
{
    const svcore::Variant value = svenvelope::getMember(object, name);
    const auto text = svenvelope::stringView(value);
    if (!text)
        SVCORE_THROW(SVEException, "%s", InvalidValue);
    decodeBase64(text->data(), text->size(), out);
}

std::string base64Text(const MixedBuffer<256>& buffer)
{
    std::string text;
    svcrypto::base64Encode(buffer.data(), buffer.size(), text);
    return text;
}

// A secret buffer's base-64 text as a member; the text lives in a wiping buffer.
template <std::size_t N>
void setSecretBuffer(JSONNode& object, const svenvelope::ScrambledText<N>& name, const MixedBuffer<256>& buffer)
{
    MixedBuffer<308> text;
    svcrypto::base64Encode(buffer.data(), buffer.size(), text);
    svenvelope::setString(object, name, {reinterpret_cast<const char*>(text.data()), text.size()});
}

bool sameBytes(const MixedBuffer<256>& a, const MixedBuffer<256>& b) noexcept
{
    return a.size() == b.size() && svcrypto::constantTimeEqual(a.data(), b.data(), a.size());
}

} // namespace

void parseUuid(const char* text, std::size_t len, std::uint8_t out[16])
{
    if (!text || (len != 36 && len != 38))
        SVCORE_THROW(SVEException, "Invalid UUID");
    const char* p = len == 38 ? text + 1 : text;
    std::uint8_t bytes[16];
    std::size_t n = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (p[i] != '-')
                SVCORE_THROW(SVEException, "Invalid UUID");
            ++i;
            continue;
        }
        const int high = hexDigit(p[i]);
        const int low = hexDigit(p[i + 1]);
        if (high < 0 || low < 0)
            SVCORE_THROW(SVEException, "Invalid UUID");
        bytes[n++] = static_cast<std::uint8_t>(high << 4 | low);
        i += 2;
    }
    svcrypto::copyBytes(out, bytes, 16);
}

void decodeBase64(const char* text, std::size_t len, MixedBuffer<64>& out) { decodeInto(text, len, out); }

void decodeBase64(const char* text, std::size_t len, MixedBuffer<256>& out) { decodeInto(text, len, out); }

struct StatusEnvelopeElement_v1::Opened {
    RecordSettings settings;
    StatusRecord record;
};

StatusEnvelopeElement_v1::StatusEnvelopeElement_v1() : first_(zeroIdentifier()), second_(first_) {}

StatusEnvelopeElement_v1::~StatusEnvelopeElement_v1() = default;

void StatusEnvelopeElement_v1::write(JSONNode& object) const
{
    if (kind_ >= wire::ElementKindTexts.size())
        SVCORE_THROW(SVEException, "%s", InvalidValue);
    svenvelope::setString(object, wire::ElementKind, wire::ElementKindTexts[kind_]);
    svenvelope::setUInt64(object, wire::ElementFormat, format_);
    svenvelope::setUInt32(object, wire::ElementValue, value_);
    svenvelope::setInt64(object, wire::ElementStartsAt, startsAt_);
    svenvelope::setInt64(object, wire::ElementEndsAt, endsAt_);
    svenvelope::setString(object, wire::ElementFirstIdentifier, first_.text());
    svenvelope::setString(object, wire::ElementSecondIdentifier, second_.text());
    svenvelope::setString(object, wire::ElementSealedKey, base64Text(sealedKey_));
    svenvelope::setString(object, wire::ElementSealedRecord, base64Text(sealedRecord_));
    svenvelope::setString(object, wire::ElementSignature, base64Text(signature_));
}

void StatusEnvelopeElement_v1::read(const JSONNode& object)
{
    if (!object.isObject())
        SVCORE_THROW(SVEException, "Unexpected JSON node");
    const std::string kindText = stringMember(object, wire::ElementKind);
    std::uint32_t kind = UnknownKind;
    for (std::uint32_t k = 0; k < wire::ElementKindTexts.size(); ++k)
        if (wire::ElementKindTexts[k] == kindText)
            kind = k;
    const std::uint64_t format = integerMember(object, wire::ElementFormat);
    const auto value = static_cast<std::uint32_t>(integerMember(object, wire::ElementValue));
    const auto startsAt = static_cast<std::int64_t>(integerMember(object, wire::ElementStartsAt));
    const auto endsAt = static_cast<std::int64_t>(integerMember(object, wire::ElementEndsAt));
    const svcrypto::Identifier first = identifierMember(object, wire::ElementFirstIdentifier);
    const svcrypto::Identifier second = identifierMember(object, wire::ElementSecondIdentifier);
    MixedBuffer<256> sealedKey(sealedKey_), sealedRecord(sealedRecord_), signature(signature_);
    bufferMember(object, wire::ElementSealedKey, sealedKey);
    bufferMember(object, wire::ElementSealedRecord, sealedRecord);
    bufferMember(object, wire::ElementSignature, signature);

    forgetOpened();
    kind_ = kind;
    format_ = format;
    value_ = value;
    startsAt_ = startsAt;
    endsAt_ = endsAt;
    first_ = first;
    second_ = second;
    sealedKey_ = std::move(sealedKey);
    sealedRecord_ = std::move(sealedRecord);
    signature_ = std::move(signature);
}

void StatusEnvelopeElement_v1::seal()
{
    forgetOpened();
    RecordSealing sealing;
    if (!recordSealing(kind_, value_, first_, second_, sealing))
        SVCORE_THROW(SVEException, "Invalid step for finalizing status envelope");
    svcrypto::AESTransform(svcrypto::AESTransform::GCM)
        .encrypt(recordKey_.span(), sealedKey_, sealing.key, sealing.additionalData.span());

    MixedBuffer<4096> text;
    {
        auto document = svcrypto::JSONDocument::create(svcrypto::JSONDocument::kindObject);
        JSONNode root = document->root();
        svenvelope::setUInt64(root, wire::RecordFormat, format_);
        svenvelope::setUInt32(root, wire::RecordValue, value_);
        svenvelope::setInt64(root, wire::RecordStartsAt, startsAt_);
        svenvelope::setInt64(root, wire::RecordEndsAt, endsAt_);
        svenvelope::setString(root, wire::RecordFirstIdentifier, first_.text());
        svenvelope::setString(root, wire::RecordSecondIdentifier, second_.text());
        setSecretBuffer(root, wire::RecordKey, key_);
        setSecretBuffer(root, wire::RecordData, signedData_);
        setSecretBuffer(root, wire::RecordSignature, signature_);
        setSecretBuffer(root, wire::RecordRecordKey, recordKey_);
        setSecretBuffer(root, wire::RecordSealedKey, sealedKey_);
        setSecretBuffer(root, wire::RecordPreviousSeal, sealedRecord_);
        std::string written;
        try {
            document->write(written);
            text.assign(written.data(), written.size());
        } catch (...) {
            svcrypto::wipeString(written);
            throw;
        }
        svcrypto::wipeString(written);
    }
    if (text.empty())
        SVCORE_THROW(SVEException, "Empty envelope");
    svcrypto::AESKey recordKey;
    recordKey.fromBytes(recordKey_.span());
    svcrypto::AESTransform(svcrypto::AESTransform::GCM)
        .encrypt(text.span(), sealedRecord_, recordKey, sealing.additionalData.span());
}

void StatusEnvelopeElement_v1::forgetOpened() noexcept
{
    const std::lock_guard lock(openedMutex_);
    opened_.reset();
}

void StatusEnvelopeElement_v1::requireKind(bool received) const
{
    const bool fits = received ? kind_ == Initiating || kind_ == Committing || kind_ == Responding
                               : kind_ == InternalSource || kind_ == InternalTarget;
    if (!fits)
        SVCORE_THROW(SVEException, "Invalid step for finalizing status envelope");
}

void StatusEnvelopeElement_v1::signStep(const svcrypto::PKey& signer)
{
    forgetOpened();
    if (kind_ == Initiating || kind_ == InternalTarget)
        signer.sign({second_.bytes().data(), second_.bytes().size()}, signature_);
    else
        signer.sign(signedData_.span(), signature_);
}

void StatusEnvelopeElement_v1::finaliseForTarget()
{
    requireKind(false);
    svcrypto::PKey signer;
    signer.fromPrivateDER(key_.span(), svcrypto::PKeyType::ECDSA);
    finaliseForTarget(signer);
}

void StatusEnvelopeElement_v1::finaliseForTarget(const svcrypto::PKey& signer)
{
    requireKind(false);
    svcrypto::AESKey fresh;
    fresh.generate(256, svcrypto::AESKey::CounterKDF);
    recordKey_.assign(fresh.bytes());
    signStep(signer);
    seal();
    signer_ = signer;
}

void StatusEnvelopeElement_v1::finaliseReceived(svcrypto::ByteRange privateKey, svcrypto::ByteRange first,
                                                svcrypto::ByteRange second)
{
    requireKind(true);
    svcrypto::PKey signer;
    signer.fromPrivateDER(privateKey, svcrypto::PKeyType::ECDSA);
    finaliseReceived(signer, first, second);
}

void StatusEnvelopeElement_v1::finaliseReceived(const svcrypto::PKey& signer, svcrypto::ByteRange first,
                                                svcrypto::ByteRange second)
{
    requireKind(true);
    forgetOpened();
    signer.exportPublicDER(key_);
    const IdentifierDigests digests(value_, first_, second_);
    MixedBuffer<64> digestKey;
    digestKey.resize(64);
    svcrypto::copyBytes(digestKey.data(), digests.first.data(), 32);
    svcrypto::copyBytes(digestKey.data() + 32, digests.second.data(), 32);
    recordKey_.resize(32);
    svcrypto::hkdf(digestKey.span(), first, second, recordKey_.span());
    signStep(signer);
    seal();
    signer_ = signer;
}

int StatusEnvelopeElement_v1::statusRecord(StatusRecord& out) const noexcept
{
    try {
        if (kind_ == Idle || kind_ > InternalTarget)
            return RecordFailed;
        RecordSettings settings(kind_);
        {
            const std::lock_guard lock(openedMutex_);
            if (opened_ && opened_->settings == settings) {
                out = opened_->record;
                return RecordComplete;
            }
        }
        RecordSealing sealing;
        if (!recordSealing(kind_, value_, first_, second_, settings, sealing))
            return RecordFailed;
        MixedBuffer<256> recordKeyBytes;
        svcrypto::AESTransform(svcrypto::AESTransform::GCM)
            .decrypt(sealedKey_.span(), recordKeyBytes, sealing.key, sealing.additionalData.span());
        if (recordKeyBytes.size() != 32)
            return RecordFailed;
        svcrypto::AESKey recordKey;
        recordKey.fromBytes(recordKeyBytes.span());
        MixedBuffer<256> text;
        svcrypto::AESTransform(svcrypto::AESTransform::GCM)
            .decrypt(sealedRecord_.span(), text, recordKey, sealing.additionalData.span());
        if (text.size() > svenvelope::Envelope::MaxTextSize)
            return RecordFailed;

        svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
        document.parse(text.data(), text.size());
        const JSONNode root = document.root();
        if (!root.isObject())
            return RecordFailed;
        StatusRecord record;
        record.kind = kind_;
        record.format = integerMember(root, wire::RecordFormat);
        const std::uint64_t value = integerMember(root, wire::RecordValue);
        if (value > 0xFFFFFFFFu)
            return RecordFailed;
        record.value = static_cast<std::uint32_t>(value);
        record.startsAt = static_cast<std::int64_t>(integerMember(root, wire::RecordStartsAt));
        record.endsAt = static_cast<std::int64_t>(integerMember(root, wire::RecordEndsAt));
        record.first = identifierMember(root, wire::RecordFirstIdentifier);
        record.second = identifierMember(root, wire::RecordSecondIdentifier);
        bufferMember(root, wire::RecordKey, record.key);
        bufferMember(root, wire::RecordData, record.data);
        bufferMember(root, wire::RecordSignature, record.signature);
        bufferMember(root, wire::RecordRecordKey, record.recordKey);
        bufferMember(root, wire::RecordSealedKey, record.sealedKey);
        bufferMember(root, wire::RecordPreviousSeal, record.previousSeal);

        // The body outside the seal must say what the seal says.
        if (record.format != format_ || record.value != value_ || record.startsAt != startsAt_
            || record.endsAt != endsAt_ || !(record.first == first_) || !(record.second == second_)
            || !sameBytes(record.recordKey, recordKeyBytes) || !sameBytes(record.sealedKey, sealedKey_)
            || !sameBytes(record.signature, signature_))
            return RecordFailed;
        {
            const std::lock_guard lock(openedMutex_);
            opened_ = std::make_unique<Opened>(Opened{std::move(settings), record});
        }
        out = std::move(record);
        return RecordComplete;
    } catch (...) {
        return RecordFailed;
    }
}

} // namespace svecommon::v1
