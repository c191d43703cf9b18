// Deciphers arbitrary bytes as cipher data under a fixed key; the first byte picks GCM or CBC. Whatever comes
// out must be no longer than the ciphertext, and a GCM plaintext exactly as long.
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_CryptoException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::uint8_t keyBytes[32] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    svcrypto::AESKey key;
    key.fromBytes(keyBytes);
    const std::int32_t kind = data[0] & 1 ? svcrypto::AESTransform::CBC : svcrypto::AESTransform::GCM;
    const svcrypto::ByteRange input(data + 1, size - 1);
    svcrypto::MixedBuffer<256> out;
    try {
        svcrypto::AESTransform(kind).decrypt(input, out, key, {});
    } catch (const svcrypto::CryptoException&) {
        if (out.size() != 0)
            std::abort();
        return 0;
    }
    const std::size_t body = input.size() - svcrypto::AESTransform::HeaderSize;
    if (out.size() > body || (kind == svcrypto::AESTransform::GCM && out.size() != body))
        std::abort();
    return 0;
}
