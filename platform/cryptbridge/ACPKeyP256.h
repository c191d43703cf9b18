#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "cryptbridge/ACData.h"
#include "cryptbridge/ACError.h"

namespace PlatformCryptBridge {

// What the key-agreement and signing keys share: a P-256 key pair or public key, its import from PKCS #8 DER or
// PEM and SubjectPublicKeyInfo DER or PEM, and its export in the same forms. Exactly one of private and public key
// is held; the public key of a private key is computed from it when needed. Imports accept only named P-256 keys
// whose point lies on the curve; public keys always export uncompressed (91 bytes of DER).
// Immutable after creation: any thread, several at once.
class ACPKeyP256 {
public:
    ACPKeyP256(const ACPKeyP256&) = delete;
    ACPKeyP256& operator=(const ACPKeyP256&) = delete;

    bool hasPrivateKey() const noexcept { return m_private != nullptr; }
    bool hasPublicKey() const noexcept { return m_public != nullptr; }

    std::optional<ACData> pkcs8ExportPrivateDER(ACError* error) const;
    std::optional<ACText> pkcs8ExportPrivatePEM(ACError* error) const;
    std::optional<ACData> pkcs7ExportPublicDER(ACError* error) const;
    std::optional<std::string> pkcs7ExportPublicPEM(ACError* error) const;

protected:
    // A fresh random private key whose public point has a compact representation (y is the smaller root); no key
    // at all when libcrypto cannot make one (exports then report it missing).
    ACPKeyP256() noexcept;
    // The same for a key that only ever agrees: one draw, negated when its point is not compact. libcrypto then
    // keeps the drawn scalar d while the key is n - d with the point (x, p - y); an agreement with either gives
    // the same x-coordinate, hence the same secret, and every export is of the negated key.
    struct AgreementOnly {};
    explicit ACPKeyP256(AgreementOnly) noexcept;
    struct NoKey {};
    explicit ACPKeyP256(NoKey) noexcept {}
    ~ACPKeyP256();

    bool importPrivateDER(std::span<const std::uint8_t> der, ACError* error);
    bool importPrivatePEM(std::string_view pem, ACError* error);
    bool importPublicDER(std::span<const std::uint8_t> der, ACError* error);
    bool importPublicPEM(std::string_view pem, ACError* error);

    // For an agreement-only key, libcrypto's key may be the negation of this one (see above): fit for agreements.
    EVP_PKEY* privateKey() const noexcept { return m_private; }
    // The public key if held, else the private key (whose public half libcrypto keeps beside it). For a negated
    // agreement-only key that half is the negation of the exported point: fit for agreements, which read only x.
    EVP_PKEY* verifyingKey() const noexcept { return m_public != nullptr ? m_public : m_private; }

private:
    // The public key's DER, made once when the key is (from the uncompressed point when known already): an export
    // then costs no work of libcrypto's. False (and exports made by libcrypto) when the key's point cannot be had
    // uncompressed.
    bool keepPublicDER(EVP_PKEY* key, const unsigned char* known = nullptr);

    EVP_PKEY* m_private = nullptr;
    EVP_PKEY* m_public = nullptr;
    std::array<std::uint8_t, 91> m_publicDER{};
    bool m_hasPublicDER = false;
    // libcrypto's key is the negation of this one.
    bool m_negated = false;
};

// Imports a peer's SubjectPublicKeyInfo DER under the same checks; null with *error set on failure.
EVP_PKEY* importP256PublicDER(std::span<const std::uint8_t> der, ACError* error);

} // namespace PlatformCryptBridge
