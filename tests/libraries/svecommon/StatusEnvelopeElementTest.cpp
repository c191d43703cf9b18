#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"
#include "svecommon/svecommon_StatusSettings.h"

#include "svenvelope/svenvelope_WireConstants.h"
#include "svenvelope/svenvelope_WireMembers.h"

#include "StatusTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace StatusTest;
using EnvelopeTest::thrown;
namespace wire = svenvelope::wire;

template <std::size_t N>
std::string name(const svenvelope::ScrambledText<N>& text)
{
    return text.reveal().str();
}

template <std::size_t N>
std::string stringMember(const std::string& body, const svenvelope::ScrambledText<N>& member)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    document.parse(EnvelopeTest::bytes(body), body.size());
    const svcore::Variant value = svenvelope::getMember(document.root(), member);
    return std::string(*svenvelope::stringView(value));
}

// The base-64 text with one byte of its decoded value flipped.
std::string flippedByte(const std::string& base64, std::size_t at)
{
    svcrypto::MixedBuffer<256> bytes;
    svecommon::v1::decodeBase64(base64.data(), base64.size(), bytes);
    bytes.data()[at % bytes.size()] ^= 0x01;
    std::string text;
    svcrypto::base64Encode(bytes.data(), bytes.size(), text);
    return text;
}

class SettingsSource final : public svecommon::IStatusSettings {
public:
    explicit SettingsSource(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}
    bool read(std::string_view key, svcrypto::MixedBuffer<64>& out) const override
    {
        if (key != key_)
            return false;
        out.assign(EnvelopeTest::range(value_));
        return true;
    }

private:
    std::string key_;
    std::string value_;
};

} // namespace

TEST(StatusEnvelopeElement, NewElementWritesTheDefaultsAndReadsBackEqual)
{
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    const std::string expected = "{\"" + name(wire::ElementKind) + "\":\"idle\",\"" + name(wire::ElementFormat)
                                 + "\":1,\"" + name(wire::ElementValue) + "\":0,\"" + name(wire::ElementStartsAt)
                                 + "\":0,\"" + name(wire::ElementEndsAt) + "\":0,\"" + name(wire::ElementFirstIdentifier)
                                 + "\":\"" + zero + "\",\"" + name(wire::ElementSecondIdentifier) + "\":\"" + zero
                                 + "\",\"" + name(wire::ElementSealedKey) + "\":\"\",\"" + name(wire::ElementSealedRecord)
                                 + "\":\"\",\"" + name(wire::ElementSignature) + "\":\"\"}";
    const Element fresh;
    EXPECT_EQ(bodyOf(fresh), expected);
    std::string error;
    const ElementRef read = fromBody(expected, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(bodyOf(*read), expected);
}

TEST(StatusEnvelopeElement, FinalisedBodyRoundTripsWithEveryValue)
{
    const KeyPair key;
    const ElementRef sent = finalised(Element::Committing, key);
    const ElementRef read = fromBody(bodyOf(*sent));
    EXPECT_EQ(read->kind(), Element::Committing);
    EXPECT_EQ(read->value(), 0x01020304u);
    EXPECT_EQ(read->startsAt(), 1000);
    EXPECT_EQ(read->endsAt(), 2000);
    EXPECT_EQ(read->firstIdentifier(), identifier(0x10));
    EXPECT_EQ(read->secondIdentifier(), identifier(0x80));
    EXPECT_TRUE(std::equal(sent->data().begin(), sent->data().end(), read->data().begin(), read->data().end()));
    EXPECT_EQ(bodyOf(*read), bodyOf(*sent));
}

TEST(StatusEnvelopeElement, KindTextsAreExactAndCaseSensitive)
{
    const std::string body = bodyOf(Element());
    const auto withKind = [&](const char* text) {
        return fromBody(edited(body, [&](svcrypto::JSONNode& root) { svenvelope::setString(root, wire::ElementKind, text); }));
    };
    const std::uint32_t unknown = Element::UnknownKind;
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"idle", 0}, {"fetching", 1}, {"initiating", 2}, {"committing", 3}, {"responding", 4},
        {"internalSource", 5}, {"internalTarget", 6}, {"Idle", unknown}, {"", unknown}, {"idle ", unknown},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(withKind(text)->kind(), kind) << '"' << text << '"';

    const ElementRef stranger = withKind("Committing");
    svecommon::StatusRecord record;
    EXPECT_EQ(stranger->statusRecord(record), Element::RecordFailed);
    EXPECT_EQ(thrown([&] { bodyOf(*stranger); }), "Missing or invalid value in envelope JSON")
        << "an unknown kind has no text to write";
    EXPECT_EQ(thrown([&] { stranger->finaliseForTarget(); }), "Invalid step for finalizing status envelope");
}

TEST(StatusEnvelopeElement, EveryMemberIsRequiredWithItsType)
{
    const KeyPair key;
    const std::string body = bodyOf(*finalised(Element::Initiating, key));
    const std::string invalid = "Missing or invalid value in envelope JSON";
    struct Case {
        const char* name;
        std::function<void(svcrypto::JSONNode&)> change;
        std::string error;
    };
    const auto setText = [](auto member, const char* text) {
        return [member, text](svcrypto::JSONNode& root) { svenvelope::setString(root, member, text); };
    };
    const auto setNumber = [](auto member, std::int64_t n) {
        return [member, n](svcrypto::JSONNode& root) { svenvelope::setInt64(root, member, n); };
    };
    const auto remove = [](auto member) {
        return [member](svcrypto::JSONNode& root) { svenvelope::takeMember(root, member); };
    };
    const Case cases[] = {
        {"kind as a number", setNumber(wire::ElementKind, 2), invalid},
        {"format as a text", setText(wire::ElementFormat, "1"), invalid},
        {"value as a text", setText(wire::ElementValue, "1"), invalid},
        {"start as a double",
         [](svcrypto::JSONNode& root) {
             svcore::Variant v;
             v.setDouble(1.5);
             const auto n = wire::ElementStartsAt.reveal();
             root.setValue(n.data(), n.size(), v);
         },
         invalid},
        {"end missing", remove(wire::ElementEndsAt), invalid},
        {"first identifier as a number", setNumber(wire::ElementFirstIdentifier, 1), invalid},
        {"second identifier of 37 characters", setText(wire::ElementSecondIdentifier, "00000000-0000-0000-0000-0000000000000"),
         "Invalid UUID"},
        {"first identifier with a bad digit", setText(wire::ElementFirstIdentifier, "0000000g-0000-0000-0000-000000000000"),
         "Invalid UUID"},
        {"sealed key missing", remove(wire::ElementSealedKey), invalid},
        {"sealed record of three characters", setText(wire::ElementSealedRecord, "abc"), "Unexpected base-64 data"},
        {"signature as a number", setNumber(wire::ElementSignature, 3), invalid},
    };
    for (const Case& c : cases) {
        auto element = ElementRef::make();
        const std::string untouched = bodyOf(*element);
        svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
        const std::string text = edited(body, c.change);
        document.parse(EnvelopeTest::bytes(text), text.size());
        EXPECT_EQ(thrown([&] { element->read(document.root()); }), c.error) << c.name;
        EXPECT_EQ(bodyOf(*element), untouched) << c.name << ": a failed read changes nothing";
    }
    svcrypto::JSONDocument array(svcrypto::JSONDocument::kindArray);
    EXPECT_EQ(thrown([&] { ElementRef::make()->read(array.root()); }), "Unexpected JSON node");
}

TEST(StatusEnvelopeElement, UuidTextsOf36Or38Characters)
{
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"00010203-0405-0607-0809-0a0b0c0d0e0f", true},
        {"00010203-0405-0607-0809-0A0B0C0D0E0F", true},
        {"{00010203-0405-0607-0809-0a0b0c0d0e0f}", true},
        {"x00010203-0405-0607-0809-0a0b0c0d0e0fy", true},
        {"-00010203-0405-0607-0809-0a0b0c0d0e0f-", true},
        {"00010203-0405-0607-0809-0a0b0c0d0e0", false},
        {"{00010203-0405-0607-0809-0a0b0c0d0e0f", false},
        {"00010203+0405-0607-0809-0a0b0c0d0e0f", false},
        {"000102030405-0607-0809-0a0b0c0d0e0f-", false},
        {"00010203-0405-0607-0809-0a0b0c0d0e0 ", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::uint8_t bytes[16] = {};
        const std::string error = thrown([&] { svecommon::v1::parseUuid(c.text.data(), c.text.size(), bytes); });
        EXPECT_EQ(error, c.accepted ? "" : "Invalid UUID") << c.text;
        if (c.accepted) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(bytes[i], i) << c.text;
        }
    }
}

TEST(StatusEnvelopeElement, Base64IntoASecureBufferSizedToTheDecodedLength)
{
    svcrypto::MixedBuffer<64> small;
    small.assign(EnvelopeTest::range("kept"));
    svecommon::v1::decodeBase64("", 0, small);
    EXPECT_EQ(EnvelopeTest::textOf(small), "kept");
    EXPECT_EQ(thrown([&] { svecommon::v1::decodeBase64("YWJ", 3, small); }), "Unexpected base-64 data");
    EXPECT_EQ(EnvelopeTest::textOf(small), "kept");
    svecommon::v1::decodeBase64("YWI=", 4, small);
    EXPECT_EQ(EnvelopeTest::textOf(small), "ab");
    const std::string big(400, 'A');
    svcrypto::MixedBuffer<256> large;
    svecommon::v1::decodeBase64(big.data(), big.size(), large);
    EXPECT_EQ(large.size(), 300u);
}

TEST(StatusEnvelopeElement, FinalisingOperationsTakeTheirKindsOnly)
{
    const KeyPair key;
    for (std::uint32_t kind = 0; kind <= 7; ++kind) {
        auto element = ElementRef::make();
        element->setKind(kind);
        element->setPrivateKey(key.privateKey.span());
        const bool target = kind == Element::InternalSource || kind == Element::InternalTarget;
        const bool received = kind >= Element::Initiating && kind <= Element::Responding;
        EXPECT_EQ(thrown([&] { element->finaliseForTarget(); }), target ? "" : "Invalid step for finalizing status envelope")
            << kind;
        EXPECT_EQ(thrown([&] { element->finaliseReceived(key.privateKey.span(), {}, {}); }),
                  received ? "" : "Invalid step for finalizing status envelope")
            << kind;
    }
}

// Every kind's record opens from the body alone (as a peer receives it), with what the step signed.
TEST(StatusEnvelopeElement, SealedRecordOfEveryKindOpensFromItsBody)
{
    const KeyPair key;
    for (std::uint32_t kind = Element::Fetching; kind <= Element::InternalTarget; ++kind) {
        const ElementRef received = fromBody(bodyOf(*finalised(kind, key, "the status")));
        svecommon::StatusRecord record;
        ASSERT_EQ(received->statusRecord(record), Element::RecordComplete) << kind;
        EXPECT_EQ(record.kind, kind);
        EXPECT_EQ(record.format, 1u);
        EXPECT_EQ(record.value, 0x01020304u);
        EXPECT_EQ(record.startsAt, 1000);
        EXPECT_EQ(record.endsAt, 2000);
        EXPECT_EQ(record.first, identifier(0x10));
        EXPECT_EQ(record.second, identifier(0x80));
        EXPECT_EQ(record.text(), "the status");
        EXPECT_EQ(record.recordKey.size(), 32u);
        EXPECT_TRUE(record.previousSeal.empty());

        const bool received_step = kind >= Element::Initiating && kind <= Element::Responding;
        EXPECT_EQ(EnvelopeTest::textOf(record.key), EnvelopeTest::textOf(received_step ? key.publicKey : key.privateKey))
            << kind << ": a received step keeps the public key, a source or target its private key";
        svcrypto::PKey verifier;
        verifier.fromPublicDER(key.publicKey.span(), svcrypto::PKeyType::ECDSA);
        const bool signsIdentifier = kind == Element::Initiating || kind == Element::InternalTarget;
        const svcrypto::ByteRange signedBytes = signsIdentifier
                                                    ? svcrypto::ByteRange(record.second.bytes().data(), 16)
                                                    : record.data.span();
        EXPECT_TRUE(verifier.verify(signedBytes, record.signature.span())) << kind;
    }
}

TEST(StatusEnvelopeElement, TamperedElementsAnswerEleven)
{
    const KeyPair key;
    const std::string body = bodyOf(*finalised(Element::Committing, key));
    const std::string otherBody = bodyOf(*finalised(Element::Committing, key, "another status"));
    struct Case {
        const char* name;
        std::function<void(svcrypto::JSONNode&)> change;
    };
    const Case cases[] = {
        {"flipped byte in the sealed record",
         [&](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementSealedRecord, flippedByte(stringMember(body, wire::ElementSealedRecord), 60));
         }},
        {"flipped byte in the sealed key",
         [&](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementSealedKey, flippedByte(stringMember(body, wire::ElementSealedKey), 55));
         }},
        {"sealed for another target",
         [&](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementSecondIdentifier, std::string(identifier(0x81).text()));
         }},
        {"another value", [](svcrypto::JSONNode& root) { svenvelope::setUInt32(root, wire::ElementValue, 5); }},
        {"later end outside the seal", [](svcrypto::JSONNode& root) { svenvelope::setInt64(root, wire::ElementEndsAt, 9999); }},
        {"another signature",
         [&](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementSignature, stringMember(otherBody, wire::ElementSignature));
         }},
        {"another element's seal",
         [&](svcrypto::JSONNode& root) {
             svenvelope::setString(root, wire::ElementSealedRecord, stringMember(otherBody, wire::ElementSealedRecord));
         }},
        {"kind of the other group", [](svcrypto::JSONNode& root) { svenvelope::setString(root, wire::ElementKind, "initiating"); }},
        {"kind of the internal steps", [](svcrypto::JSONNode& root) { svenvelope::setString(root, wire::ElementKind, "internalSource"); }},
        {"idle", [](svcrypto::JSONNode& root) { svenvelope::setString(root, wire::ElementKind, "idle"); }},
    };
    for (const Case& c : cases) {
        std::string error;
        const ElementRef element = fromBody(edited(body, c.change), &error);
        ASSERT_EQ(error, "") << c.name;
        svecommon::StatusRecord record;
        record.value = 77;
        EXPECT_EQ(element->statusRecord(record), Element::RecordFailed) << c.name;
        EXPECT_EQ(record.value, 77u) << c.name << ": a failed record leaves the output alone";
    }
}

// An element that opened its record once answers for what it holds after a change, not for what it held.
TEST(StatusEnvelopeElement, ChangesAfterAnOpenCount)
{
    const KeyPair key;
    struct Case {
        const char* name;
        std::function<void(Element&)> change;
    };
    const Case cases[] = {
        {"another value", [](Element& e) { e.setValue(5); }},
        {"another start", [](Element& e) { e.setStartsAt(1); }},
        {"another end", [](Element& e) { e.setEndsAt(9999); }},
        {"another first identifier", [](Element& e) { e.setFirstIdentifier(identifier(0x11)); }},
        {"another second identifier", [](Element& e) { e.setSecondIdentifier(identifier(0x81)); }},
        {"kind of the other group", [](Element& e) { e.setKind(Element::Initiating); }},
    };
    for (const Case& c : cases) {
        const ElementRef element = finalised(Element::Committing, key);
        svecommon::StatusRecord record;
        ASSERT_EQ(element->statusRecord(record), Element::RecordComplete) << c.name;
        c.change(*element);
        EXPECT_EQ(element->statusRecord(record), Element::RecordFailed) << c.name;
    }

    const ElementRef element = finalised(Element::Committing, key);
    svecommon::StatusRecord record;
    ASSERT_EQ(element->statusRecord(record), Element::RecordComplete);
    const std::string otherBody = bodyOf(*finalised(Element::Committing, key, "another status"));
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    document.parse(EnvelopeTest::bytes(otherBody), otherBody.size());
    element->read(document.root());
    ASSERT_EQ(element->statusRecord(record), Element::RecordComplete) << "a body read in after an open";
    EXPECT_EQ(record.text(), "another status");
    element->setSignedData(EnvelopeTest::range("sealed again"));
    element->finaliseReceived(key.privateKey.span(), EnvelopeTest::range("first"), EnvelopeTest::range("second"));
    ASSERT_EQ(element->statusRecord(record), Element::RecordComplete) << "finalised again";
    EXPECT_EQ(record.text(), "sealed again");
}

TEST(StatusEnvelopeElement, RecordKeysFollowTheDeploymentSettings)
{
    const KeyPair key;
    const ElementRef builtIn = finalised(Element::Fetching, key);
    svecommon::StatusRecord record;
    ASSERT_EQ(builtIn->statusRecord(record), Element::RecordComplete);

    using Item = svecommon::StatusSettings::Item;
    svecommon::StatusSettings::setSource(std::make_shared<SettingsSource>(
        std::string(svecommon::StatusSettings::key(Item::RecordValueFirst)), "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g"));
    EXPECT_EQ(builtIn->statusRecord(record), Element::RecordFailed) << "sealed under the built-in value";
    const ElementRef deployed = finalised(Element::Fetching, key);
    EXPECT_EQ(deployed->statusRecord(record), Element::RecordComplete);
    const ElementRef otherGroup = finalised(Element::Initiating, key);
    svecommon::StatusSettings::setSource(nullptr);
    EXPECT_EQ(otherGroup->statusRecord(record), Element::RecordComplete) << "kinds 2, 4 and 6 use the second value";
    EXPECT_EQ(deployed->statusRecord(record), Element::RecordFailed);
    EXPECT_EQ(builtIn->statusRecord(record), Element::RecordComplete);
}
