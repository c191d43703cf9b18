#pragma once
// The AES engine: plaintext to the library's cipher data (a scrambled 50-byte header, then the ciphertext) and
// back. One engine per operation, used by one thread.
//
// Header, before scrambling: 0 "HSVT", 6 header length 50, 9 version 1, 10 scramble byte, 12 GCM nonce (12 bytes)
// or CBC vector (16 bytes), 29 plaintext length (u32 LE), 34 GCM tag (16 bytes); every other byte random. Every
// header byte but 10 is XORed with byte 10. Only the caller's additional data is authenticated, so the reader
// insists that the recorded length is the deciphered one.

#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <cstddef>
#include <cstdint>

namespace svcrypto {

class AESTransform {
public:
    static constexpr std::int32_t GCM = 1;
    static constexpr std::int32_t CBC = 2;
    static constexpr std::size_t HeaderSize = 50;

    explicit AESTransform(std::int32_t kind) noexcept : kind_(kind) {}
    ~AESTransform();
    AESTransform(const AESTransform&) = delete;
    AESTransform& operator=(const AESTransform&) = delete;

    std::int32_t kind() const noexcept { return kind_; }

    // Replaces out with the cipher data of plaintext under key, authenticating aad (GCM only); plaintext and aad
    // may lie inside out (sealing in place), they are then read from a copy. CryptoException "Input buffer is too large" or "Null encryption key" (out untouched), or
    // "Unsupported AES mode" for a kind other than GCM and CBC; PlatformCryptException "Cannot encrypt: %s" or the
    // cryptor failures of CBC. A block out already holds is reused when large enough.
    void encrypt(ByteRange plaintext, MixedBuffer<256>& out, const AESKey& key, ByteRange aad);
    // Replaces out with the plaintext of the cipher data, which may lie inside out. CryptoException "Unexpected input size" or "Null
    // encryption key" (out untouched), "Invalid Cipher Data" (also when the recorded plaintext length is not the
    // deciphered one); PlatformCryptException "Cannot decrypt: %s" or the cryptor failures. After a failure out
    // is cleared and holds nothing of the plaintext.
    void decrypt(ByteRange cipherData, MixedBuffer<256>& out, const AESKey& key, ByteRange aad);

    // The output capacity that encrypt reserves for n plaintext bytes.
    static std::size_t encryptedCapacity(std::int32_t kind, std::size_t n) noexcept;

private:
    class Cryptor;

    // The CBC side, on its own unit.
    std::size_t cbcRun(bool encrypting, ByteRange key, const std::uint8_t* iv, ByteRange in, std::uint8_t* out);

    std::int32_t kind_;
    Cryptor* cryptor_ = nullptr;
};

} // namespace svcrypto
