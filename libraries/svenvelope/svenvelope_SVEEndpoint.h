#pragma once
// One side of one enciphered exchange: its key-agreement context, the ECDH token it sends, the session key it
// derives with the peer's token, and the one envelope it enciphers or deciphers with AES-GCM under that key, the
// XOR of both mix values serving as additional data. Three kinds: a request (sends its token, reads the enciphered
// reply), a forward (writes an enciphered message for a peer's token) and a query-reply (reads an enciphered query
// and writes the enciphered reply). Every plaintext lives in wiped buffers. One thread at a time.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"
#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"
#include "svenvelope/svenvelope_Ref.h"

#include "svcrypto/svcrypto_ECDHContext.h"
#include "svcrypto/svcrypto_ECDHContextState.h"
#include "svcrypto/svcrypto_Identifier.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace svenvelope {

class SVEEndpoint {
public:
    // Which expiry counts: this side's (0) or the one the peer announced (1).
    static constexpr std::int32_t LocalExpiry = 0;
    static constexpr std::int32_t PeerExpiry = 1;

    virtual ~SVEEndpoint();
    SVEEndpoint(const SVEEndpoint&) = delete;
    SVEEndpoint& operator=(const SVEEndpoint&) = delete;

    // With the expiry check on: the expiry of the side the mode names, plus the margin; else 0 and false.
    virtual std::int64_t expiresAt() const;
    virtual bool isExpired() const;

    void setLocalIdentifier(const svcrypto::Identifier& identifier);
    void setExpiryCheck(bool on) noexcept { expiryCheck_ = on; }
    void setExpiryMargin(std::int64_t seconds) noexcept { margin_ = seconds; }
    // The absolute expiry time this side announces.
    void start(std::int64_t expiresAt);
    void generateKeys();
    void exportState(svcrypto::ECDHContextState& state) const;
    void importState(const svcrypto::ECDHContextState& state);

    // The 308-character token of this side.
    std::string writeToken() const;
    // Takes the peer's token in, without looking at its expiry.
    void readToken(const char* text, std::size_t len);
    // Takes the peer's token in; with the expiry check on, a token whose expiry plus the margin has passed raises
    // SVETimeoutException "Expired ECDH session".
    void acceptToken(const char* text, std::size_t len);
    void deriveKey(const char* info, std::size_t len);
    void encrypt(svcrypto::ByteRange plaintext, svcrypto::MixedBuffer<256>& out) const;
    void decrypt(svcrypto::ByteRange cipherData, svcrypto::MixedBuffer<256>& out) const;
    // The envelope procedures (writeEnvelopeText, readEnvelopeText) with this endpoint's factories.
    void writeEnvelope(const IEnvelopeWriterFactory& factory, ElementList& elements, std::string& out) const;
    void readEnvelope(const std::uint8_t* text, std::size_t len, const IEnvelopeReaderFactory& factory,
                      ElementList& elements) const;

    const svcrypto::ECDHContext& context() const noexcept { return context_; }
    std::int32_t mode() const noexcept { return mode_; }
    bool expiryCheck() const noexcept { return expiryCheck_; }
    std::int64_t expiryMargin() const noexcept { return margin_; }

protected:
    SVEEndpoint() = default;

    // Accepts the peer's token, derives the key with the type text and deciphers the envelope into elements.
    void open(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData, const std::string& type,
              const IEnvelopeReaderFactory& reader, ElementList& elements);
    // Accepts the peer's token, derives the key with the writer's type text and enciphers the elements.
    void seal(const char* token, std::size_t tokenLen, const IEnvelopeWriterFactory& writer, ElementList& elements,
              svcrypto::MixedBuffer<256>& out);

    std::int32_t mode_ = LocalExpiry;

private:
    svcrypto::ECDHContext context_;
    bool expiryCheck_ = true;
    std::int64_t margin_ = 10;
};

// Sends its token and reads the enciphered reply.
class SVERequest final : public SVEEndpoint {
public:
    explicit SVERequest(Ref<IEnvelopeReaderFactory> reader);
    ~SVERequest() override;

    void readReply(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData, ElementList& elements);

private:
    Ref<IEnvelopeReaderFactory> reader_;
};

// Writes an enciphered message for a peer's token.
class SVEForward final : public SVEEndpoint {
public:
    explicit SVEForward(Ref<IEnvelopeWriterFactory> writer);
    SVEForward(Ref<IEnvelopeWriterFactory> writer, const svcrypto::ECDHContextState& state);
    ~SVEForward() override;

    // The elements are taken over.
    void writeMessage(const char* token, std::size_t tokenLen, ElementList& elements, svcrypto::MixedBuffer<256>& out);

private:
    Ref<IEnvelopeWriterFactory> writer_;
};

// Reads an enciphered query and writes the enciphered reply; both derive their key with the writer's type text.
class SVEQueryReply final : public SVEEndpoint {
public:
    SVEQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader, const char* text,
                  std::size_t len, const char* token, std::size_t tokenLen);
    SVEQueryReply(Ref<IEnvelopeWriterFactory> writer, Ref<IEnvelopeReaderFactory> reader, const char* text,
                  std::size_t len, const svcrypto::ECDHContextState& state);
    ~SVEQueryReply() override;

    void readQuery(const char* token, std::size_t tokenLen, svcrypto::ByteRange cipherData, ElementList& elements);
    // The elements are taken over.
    void writeReply(const char* token, std::size_t tokenLen, ElementList& elements, svcrypto::MixedBuffer<256>& out);

    // Kept for its creator; the endpoint does not use it.
    const std::string& text() const noexcept { return text_; }

private:
    Ref<IEnvelopeWriterFactory> writer_;
    Ref<IEnvelopeReaderFactory> reader_;
    std::string text_;
};

} // namespace svenvelope
