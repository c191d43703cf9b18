#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "cryptbridge/ACPKeyP256.h"

namespace PlatformCryptBridge {

// A P-256 key-agreement key. Immutable after creation: any thread, several at once.
class ACPKeyECDH : public ACPKeyP256 {
public:
    // A new random private key.
    ACPKeyECDH() noexcept : ACPKeyP256(AgreementOnly{}) {}

    static std::unique_ptr<ACPKeyECDH> initWithSelfPrivateDER(std::span<const std::uint8_t> der, ACError* error);
    static std::unique_ptr<ACPKeyECDH> initWithSelfPrivatePEM(std::string_view pem, ACError* error);
    static std::unique_ptr<ACPKeyECDH> initWithSelfPublicDER(std::span<const std::uint8_t> der, ACError* error);
    static std::unique_ptr<ACPKeyECDH> initWithSelfPublicPEM(std::string_view pem, ACError* error);

    // The raw 32-byte shared secret (the x-coordinate of the shared point, no derivation applied) with the peer
    // public key given as SubjectPublicKeyInfo DER.
    std::optional<ACData> sharedSecret(std::span<const std::uint8_t> peerPublicDER, ACError* error) const;
    // The same with a peer key imported before (its public key, or the public half of its private key), which is
    // neither parsed nor checked again.
    std::optional<ACData> sharedSecret(const ACPKeyECDH& peer, ACError* error) const;

private:
    explicit ACPKeyECDH(NoKey) noexcept : ACPKeyP256(NoKey{}) {}

    std::optional<ACData> agree(EVP_PKEY* peer, ACError* error) const;
};

} // namespace PlatformCryptBridge
