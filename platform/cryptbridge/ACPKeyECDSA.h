#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "cryptbridge/ACPKeyP256.h"

namespace PlatformCryptBridge {

// A P-256 signing key: ECDSA over SHA-256 with DER signatures. Immutable after creation: any thread, several at once.
class ACPKeyECDSA : public ACPKeyP256 {
public:
    // A new random private key.
    ACPKeyECDSA() noexcept = default;

    static std::unique_ptr<ACPKeyECDSA> initWithSelfPrivateDER(std::span<const std::uint8_t> der, ACError* error);
    static std::unique_ptr<ACPKeyECDSA> initWithSelfPrivatePEM(std::string_view pem, ACError* error);
    static std::unique_ptr<ACPKeyECDSA> initWithSelfPublicDER(std::span<const std::uint8_t> der, ACError* error);
    static std::unique_ptr<ACPKeyECDSA> initWithSelfPublicPEM(std::string_view pem, ACError* error);

    // The DER signature (the sequence of the two integers, 70 to 72 bytes) of SHA-256 of the data.
    std::optional<ACData> sign(std::span<const std::uint8_t> data, ACError* error) const;
    // True for a valid signature. A signature that is not strict DER is a framework error; a well-formed one that
    // does not verify is "Invalid Signature". False always comes with an error.
    bool verify(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signatureDER,
                ACError* error) const;

private:
    explicit ACPKeyECDSA(NoKey) noexcept : ACPKeyP256(NoKey{}) {}
};

} // namespace PlatformCryptBridge
