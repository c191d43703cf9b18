#pragma once
// The envelope handling of an endpoint with a key and additional data the caller supplies: for blobs the program
// keeps for itself (the saved elements of a session). Any thread; the key handle one thread at a time.

#include "svenvelope/svenvelope_EnvelopeElement.h"
#include "svenvelope/svenvelope_IEnvelopeReaderFactory.h"
#include "svenvelope/svenvelope_IEnvelopeWriterFactory.h"

#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

namespace svenvelope {

// An AES-256 key of the counter-mode derivation keyed by secret, with label and context; the handle is emptied
// first, and the derived bytes are wiped.
void deriveAESKey(svcrypto::AESKey& out, svcrypto::ByteRange secret, svcrypto::ByteRange label,
                  svcrypto::ByteRange context);

// The factory's envelope of the elements (taken over), enciphered with AES-GCM into out.
void wrap(const svcrypto::AESKey& key, const IEnvelopeWriterFactory& factory, ElementList& elements,
          svcrypto::ByteRange additionalData, svcrypto::MixedBuffer<256>& out);

// Deciphers and reads such a blob, appending its elements; on failure the list is as it was. SVEnvelopeException
// "Invalid response" for cipher data longer than the largest envelope text and its header.
void unwrap(const svcrypto::AESKey& key, const IEnvelopeReaderFactory& factory, svcrypto::ByteRange cipherData,
            svcrypto::ByteRange additionalData, ElementList& elements);

} // namespace svenvelope
