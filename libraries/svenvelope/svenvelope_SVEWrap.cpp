#include "svenvelope/svenvelope_SVEWrap.h"

#include "svenvelope/svenvelope_Envelope.h"
#include "svenvelope/svenvelope_SVEnvelopeException.h"

#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_PKey.h"

#include <string>

namespace svenvelope {

void deriveAESKey(svcrypto::AESKey& out, svcrypto::ByteRange secret, svcrypto::ByteRange label,
                  svcrypto::ByteRange context)
{
    out.release();
    svcrypto::MixedBuffer<32> bytes;
    bytes.resize(32);
    svcrypto::hkdf(secret, label, context, bytes.span());
    out.fromBytes(bytes.span());
}

void wrap(const svcrypto::AESKey& key, const IEnvelopeWriterFactory& factory, ElementList& elements,
          svcrypto::ByteRange additionalData, svcrypto::MixedBuffer<256>& out)
{
    std::string text;
    try {
        writeEnvelopeText(factory, elements, text);
        svcrypto::AESTransform(svcrypto::AESTransform::GCM)
            .encrypt({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, out, key, additionalData);
    } catch (...) {
        svcrypto::wipeString(text);
        throw;
    }
    svcrypto::wipeString(text);
}

void unwrap(const svcrypto::AESKey& key, const IEnvelopeReaderFactory& factory, svcrypto::ByteRange cipherData,
            svcrypto::ByteRange additionalData, ElementList& elements)
{
    // Nothing longer than the largest envelope text is deciphered only to be refused afterwards.
    if (cipherData.size() > Envelope::MaxTextSize + svcrypto::AESTransform::HeaderSize)
        SVCORE_THROW(SVEnvelopeException, "Invalid response");
    svcrypto::MixedBuffer<256> plaintext;
    svcrypto::AESTransform(svcrypto::AESTransform::GCM).decrypt(cipherData, plaintext, key, additionalData);
    readEnvelopeText(factory, plaintext.data(), plaintext.size(), elements);
}

} // namespace svenvelope
