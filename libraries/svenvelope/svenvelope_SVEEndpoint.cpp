#include "svenvelope/svenvelope_SVEEndpoint.h"

#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVETimeoutException.h"
#include "svenvelope/svenvelope_SVEWrap.h"

#include "svcrypto/svcrypto_AESTransform.h"

namespace svenvelope {

SVEEndpoint::~SVEEndpoint() = default;

std::int64_t SVEEndpoint::expiresAt() const
{
    if (!expiryCheck_)
        return 0;
    return mode_ == PeerExpiry ? context_.peerExpiresAt(margin_) : context_.expiresAt(margin_);
}

bool SVEEndpoint::isExpired() const
{
    if (!expiryCheck_)
        return false;
    return mode_ == PeerExpiry ? context_.isPeerExpired(margin_) : context_.isExpired(margin_);
}

void SVEEndpoint::setLocalIdentifier(const svcrypto::Identifier& identifier) { context_.setLocalIdentifier(identifier); }

void SVEEndpoint::start(std::int64_t expiresAt) { context_.start(expiresAt); }

void SVEEndpoint::generateKeys() { context_.generateKeys(); }

void SVEEndpoint::exportState(svcrypto::ECDHContextState& state) const { context_.exportState(state); }

void SVEEndpoint::importState(const svcrypto::ECDHContextState& state) { context_.importState(state); }

std::string SVEEndpoint::writeToken() const { return context_.writeToken(); }

void SVEEndpoint::readToken(const char* text, std::size_t len) { context_.readToken(text, len); }

void SVEEndpoint::acceptToken(const char* text, std::size_t len)
{
    context_.readToken(text, len);
    if (expiryCheck_ && context_.isPeerExpired(margin_))
        SVCORE_THROW(SVETimeoutException, "Expired ECDH session");
}

void SVEEndpoint::deriveKey(const char* info, std::size_t len) { context_.deriveSessionKey(info, len); }

void SVEEndpoint::encrypt(svcrypto::ByteRange plaintext, svcrypto::MixedBuffer<256>& out) const
{
    const svcrypto::MixedBuffer<32> mix = context_.mixValue();
    svcrypto::AESTransform(svcrypto::AESTransform::GCM).encrypt(plaintext, out, context_.sessionKey(), mix.span());
}

void SVEEndpoint::decrypt(svcrypto::ByteRange cipherData, svcrypto::MixedBuffer<256>& out) const
{
    const svcrypto::MixedBuffer<32> mix = context_.mixValue();
    svcrypto::AESTransform(svcrypto::AESTransform::GCM).decrypt(cipherData, out, context_.sessionKey(), mix.span());
}

void SVEEndpoint::writeEnvelope(const IEnvelopeWriterFactory& factory, ElementList& elements, std::string& out) const
{
    writeEnvelopeText(factory, elements, out);
}

void SVEEndpoint::readEnvelope(const std::uint8_t* text, std::size_t len, const IEnvelopeReaderFactory& factory,
                               ElementList& elements) const
{
    readEnvelopeText(factory, text, len, elements);
}

// An exchange's envelope is a wrapped blob under the session key, with the mix value as additional data.
void SVEEndpoint::open(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData,
                       const std::string& type, const IEnvelopeReaderFactory& reader, ElementList& elements)
{
    acceptToken(token, tokenLen);
    deriveKey(type.data(), type.size());
    const svcrypto::MixedBuffer<32> mix = context_.mixValue();
    unwrap(context_.sessionKey(), reader, cipherData, mix.span(), elements);
}

void SVEEndpoint::seal(const char* token, std::size_t tokenLen, const IEnvelopeWriterFactory& writer,
                       ElementList& elements, svcrypto::MixedBuffer<256>& out)
{
    acceptToken(token, tokenLen);
    const std::string type = writer.envelopeType();
    deriveKey(type.data(), type.size());
    const svcrypto::MixedBuffer<32> mix = context_.mixValue();
    wrap(context_.sessionKey(), writer, elements, mix.span(), out);
}

SVERequest::SVERequest(Ref<IEnvelopeReaderFactory> reader) : reader_(std::move(reader)) { generateKeys(); }

SVERequest::~SVERequest() = default;

void SVERequest::readReply(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData,
                           ElementList& elements)
{
    mode_ = PeerExpiry;
    open(token, tokenLen, cipherData, reader_->envelopeType(), *reader_, elements);
}

SVEForward::SVEForward(Ref<IEnvelopeWriterFactory> writer) : writer_(std::move(writer)) { generateKeys(); }

SVEForward::SVEForward(Ref<IEnvelopeWriterFactory> writer, const svcrypto::ECDHContextState& state)
    : writer_(std::move(writer))
{
    importState(state);
}

SVEForward::~SVEForward() = default;

void SVEForward::writeMessage(const char* token, std::size_t tokenLen, ElementList& elements,
                              svcrypto::MixedBuffer<256>& out)
{
    mode_ = PeerExpiry;
    seal(token, tokenLen, *writer_, elements, out);
}

SVEQueryReply::SVEQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader, const char* text,
                             std::size_t len, const char* token, std::size_t tokenLen)
    : writer_(std::move(writer)), reader_(std::move(reader)), text_(text ? text : "", text ? len : 0)
{
    generateKeys();
    readToken(token, tokenLen);
}

SVEQueryReply::SVEQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader, const char* text,
                             std::size_t len, const svcrypto::ECDHContextState& state)
    : writer_(std::move(writer)), reader_(std::move(reader)), text_(text ? text : "", text ? len : 0)
{
    importState(state);
}

SVEQueryReply::~SVEQueryReply() = default;

void SVEQueryReply::readQuery(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData,
                              ElementList& elements)
{
    mode_ = LocalExpiry;
    open(token, tokenLen, cipherData, writer_->envelopeType(), *reader_, elements);
}

void SVEQueryReply::writeReply(const char* token, std::size_t tokenLen, ElementList& elements,
                               svcrypto::MixedBuffer<256>& out)
{
    mode_ = PeerExpiry;
    seal(token, tokenLen, *writer_, elements, out);
}

} // namespace svenvelope
