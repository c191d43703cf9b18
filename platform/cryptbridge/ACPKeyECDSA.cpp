/*
 * Signs data with ECDSA over SHA-256 and verifies such signatures. The factories fill a keyless
 * object through the base class's imports and return null when an import fails. Signing needs the
 * private key, while verifying takes whatever verifyingKey yields and lets libcrypto see a
 * signature only after the strict DER test. Each call makes and frees its own digest context, so
 * calls share nothing but the key.
 */
#include "cryptbridge/ACPKeyECDSA.h"

#include <cstring>

#include <openssl/ec.h>
#include <openssl/err.h>

#include "cryptbridge/OpenSSLFailure.h"

namespace PlatformCryptBridge {

namespace {

// Strict DER: a sequence of two integers that re-encodes to exactly the given bytes (no BER, no trailing bytes).
bool isStrictSignatureDER(std::span<const std::uint8_t> der)
{
    // The bound is loose, since a P-256 signature has at most 72 bytes, but it keeps the length
    // casts below from overflowing.
    if (der.empty() || der.size() > 256) {
        return false;
    }
    const unsigned char* cursor = der.data();
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(der.size()));
    if (sig == nullptr) {
        return false;
    }
    // The parser moves the cursor past what it read. With one extra byte after a 71-byte signature
    // it stops at 71 of 72, and the input is refused.
    bool ok = cursor == der.data() + der.size();
    // A null pointer makes i2d allocate the buffer, which is why it is freed below; it stays null
    // when the encoding is skipped.
    unsigned char* again = nullptr;
    int length = ok ? i2d_ECDSA_SIG(sig, &again) : -1;
    ok = ok && length == static_cast<int>(der.size()) && std::memcmp(again, der.data(), der.size()) == 0;
    OPENSSL_free(again);
    ECDSA_SIG_free(sig);
    return ok;
}

} // namespace

std::unique_ptr<ACPKeyECDSA> ACPKeyECDSA::initWithSelfPrivateDER(std::span<const std::uint8_t> der, ACError* error)
{
    std::unique_ptr<ACPKeyECDSA> key(new ACPKeyECDSA(NoKey{}));
    return key->importPrivateDER(der, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDSA> ACPKeyECDSA::initWithSelfPrivatePEM(std::string_view pem, ACError* error)
{
    std::unique_ptr<ACPKeyECDSA> key(new ACPKeyECDSA(NoKey{}));
    return key->importPrivatePEM(pem, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDSA> ACPKeyECDSA::initWithSelfPublicDER(std::span<const std::uint8_t> der, ACError* error)
{
    std::unique_ptr<ACPKeyECDSA> key(new ACPKeyECDSA(NoKey{}));
    return key->importPublicDER(der, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDSA> ACPKeyECDSA::initWithSelfPublicPEM(std::string_view pem, ACError* error)
{
    std::unique_ptr<ACPKeyECDSA> key(new ACPKeyECDSA(NoKey{}));
    return key->importPublicPEM(pem, error) ? std::move(key) : nullptr;
}

std::optional<ACData> ACPKeyECDSA::sign(std::span<const std::uint8_t> data, ACError* error) const
{
    if (privateKey() == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    // The largest DER signature of the key, so that one signing call suffices.
    const int maxSize = EVP_PKEY_get_size(privateKey());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // For P-256 this is 72: two integers of up to 33 bytes, each with a 2-byte header, make 70,
    // and the sequence header adds 2. A size of zero or less becomes 0 and fails below before any
    // signing.
    std::size_t length = maxSize > 0 ? static_cast<std::size_t>(maxSize) : 0;
    ACData signature(length);
    bool ok = ctx != nullptr && length > 0
              && EVP_DigestSignInit_ex(ctx, nullptr, "SHA256", nullptr, nullptr, privateKey(), nullptr) == 1
              && EVP_DigestSign(ctx, signature.data(), &length, data.data(), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        failWithOpenSSL(error, "Signing failed");
        return std::nullopt;
    }
    // The integers vary in length, so a signature may be shorter than the buffer: with 70 bytes
    // written, the last 2 of 72 are cut off.
    signature.resize(length);
    return signature;
}

bool ACPKeyECDSA::verify(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signatureDER,
                         ACError* error) const
{
    EVP_PKEY* key = verifyingKey();
    if (key == nullptr) {
        failWithMessage(error, "Missing Public Key");
        return false;
    }
    if (!isStrictSignatureDER(signatureDER)) {
        failWithFramework(error, "Malformed ECDSA signature");
        return false;
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Starts as an error, so that a failed context or initialisation is not reported as a wrong
    // signature.
    int result = -1;
    if (ctx != nullptr && EVP_DigestVerifyInit_ex(ctx, nullptr, "SHA256", nullptr, nullptr, key, nullptr) == 1) {
        result = EVP_DigestVerify(ctx, signatureDER.data(), signatureDER.size(), data.data(), data.size());
    }
    EVP_MD_CTX_free(ctx);
    if (result == 1) {
        return true;
    }
    // Zero means that the check ran and the signature does not match; a negative result means that
    // it could not be carried out.
    if (result == 0) {
        failWithMessage(error, "Invalid Signature");
    } else {
        failWithOpenSSL(error, "Signature verification failed");
    }
    return false;
}

} // namespace PlatformCryptBridge
