#pragma once

// Status elements for tests: made and finalised as each step of the exchange makes them, and their body text.

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "svenvelope/svenvelope_Ref.h"

#include "svcrypto/svcrypto_JSONDocument.h"
#include "svcrypto/svcrypto_PKey.h"

#include "EnvelopeTestSupport.h"

#include <cstdint>
#include <functional>
#include <string>

namespace StatusTest {

using Element = svecommon::v1::StatusEnvelopeElement_v1;
using ElementRef = svenvelope::Ref<Element>;

struct KeyPair {
    svcrypto::MixedBuffer<256> privateKey;
    svcrypto::MixedBuffer<256> publicKey;
    KeyPair()
    {
        svcrypto::PKey key;
        key.generate(svcrypto::PKeyType::ECDSA);
        key.exportPrivateDER(privateKey);
        key.exportPublicDER(publicKey);
    }
};

inline svcrypto::Identifier identifier(std::uint8_t first)
{
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    svcrypto::Identifier id;
    id.fromBytes(bytes);
    return id;
}

// An element of the kind with set values, finalised as its step does: kinds 5 and 6 (and 1, sealed as a source) with
// the key's private half, kinds 2 to 4 as the service finalises them.
inline ElementRef finalised(std::uint32_t kind, const KeyPair& key, std::string_view data = "signed data")
{
    auto element = ElementRef::make();
    element->setKind(kind == Element::Fetching ? Element::InternalSource : kind);
    element->setValue(0x01020304);
    element->setStartsAt(1000);
    element->setEndsAt(2000);
    element->setFirstIdentifier(identifier(0x10));
    element->setSecondIdentifier(identifier(0x80));
    element->setSignedData(EnvelopeTest::range(data));
    if (kind >= Element::Initiating && kind <= Element::Responding) {
        element->finaliseReceived(key.privateKey.span(), EnvelopeTest::range("first"), EnvelopeTest::range("second"));
    } else {
        element->setPrivateKey(key.privateKey.span());
        element->finaliseForTarget();
    }
    element->setKind(kind);
    return element;
}

inline std::string bodyOf(const Element& element)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindObject);
    svcrypto::JSONNode root = document.root();
    element.write(root);
    std::string text;
    document.write(text);
    return text;
}

// An element read from a body text; the library's message of a failed read into error.
inline ElementRef fromBody(const std::string& text, std::string* error = nullptr)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    document.parse(EnvelopeTest::bytes(text), text.size());
    auto element = ElementRef::make();
    const std::string failure = EnvelopeTest::thrown([&] { element->read(document.root()); });
    if (error)
        *error = failure;
    return element;
}

// The body text with one change made on its parsed root.
inline std::string edited(const std::string& body, const std::function<void(svcrypto::JSONNode&)>& change)
{
    svcrypto::JSONDocument document(svcrypto::JSONDocument::kindNull);
    document.parse(EnvelopeTest::bytes(body), body.size());
    svcrypto::JSONNode root = document.root();
    change(root);
    std::string text;
    document.write(text);
    return text;
}

} // namespace StatusTest
