/*
 * Derives P-256 shared secrets from the object's own private key and a peer's public key. The
 * factories start from a keyless object and let the base class import into it, so a caller gets a
 * checked key or null. Both sharedSecret overloads first make sure that the keys they need are
 * there, then meet in agree, which works in a context of its own and leaves the keys as they are.
 */
#include "cryptbridge/ACPKeyECDH.h"

#include <openssl/err.h>

#include "cryptbridge/OpenSSLFailure.h"

namespace PlatformCryptBridge {

namespace {

constexpr std::size_t SecretSize = 32;

} // namespace

std::unique_ptr<ACPKeyECDH> ACPKeyECDH::initWithSelfPrivateDER(std::span<const std::uint8_t> der, ACError* error)
{
    // The constructor is private, so std::make_unique could not reach it. If the import fails, the
    // keyless object is destroyed on return.
    std::unique_ptr<ACPKeyECDH> key(new ACPKeyECDH(NoKey{}));
    return key->importPrivateDER(der, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDH> ACPKeyECDH::initWithSelfPrivatePEM(std::string_view pem, ACError* error)
{
    std::unique_ptr<ACPKeyECDH> key(new ACPKeyECDH(NoKey{}));
    return key->importPrivatePEM(pem, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDH> ACPKeyECDH::initWithSelfPublicDER(std::span<const std::uint8_t> der, ACError* error)
{
    std::unique_ptr<ACPKeyECDH> key(new ACPKeyECDH(NoKey{}));
    return key->importPublicDER(der, error) ? std::move(key) : nullptr;
}

std::unique_ptr<ACPKeyECDH> ACPKeyECDH::initWithSelfPublicPEM(std::string_view pem, ACError* error)
{
    std::unique_ptr<ACPKeyECDH> key(new ACPKeyECDH(NoKey{}));
    return key->importPublicPEM(pem, error) ? std::move(key) : nullptr;
}

std::optional<ACData> ACPKeyECDH::sharedSecret(std::span<const std::uint8_t> peerPublicDER, ACError* error) const
{
    if (privateKey() == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    // The parsed peer key belongs to this call: it must be freed after agree, whether that
    // succeeds or not.
    EVP_PKEY* peer = importP256PublicDER(peerPublicDER, error);
    if (peer == nullptr) {
        return std::nullopt;
    }
    std::optional<ACData> secret = agree(peer, error);
    EVP_PKEY_free(peer);
    return secret;
}

std::optional<ACData> ACPKeyECDH::sharedSecret(const ACPKeyECDH& peer, ACError* error) const
{
    if (privateKey() == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    if (peer.verifyingKey() == nullptr) {
        failWithMessage(error, "Missing Public Key");
        return std::nullopt;
    }
    return agree(peer.verifyingKey(), error);
}

// Negating a scalar, as a generated key may do for its exported form, changes only the y of the
// shared point, so the x returned here stays the same.
std::optional<ACData> ACPKeyECDH::agree(EVP_PKEY* peer, ACError* error) const
{
    ACData secret(SecretSize);
    // Goes in as the room available and comes back as the bytes written; a count other than 32 is
    // a failure.
    std::size_t length = secret.size();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, privateKey(), nullptr);
    // The peer passed the same checks as any imported key, so libcrypto need not validate it a second time.
    bool ok = ctx != nullptr && EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_derive_set_peer_ex(ctx, peer, 0) == 1
              && EVP_PKEY_derive(ctx, secret.data(), &length) == 1 && length == SecretSize;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) {
        failWithOpenSSL(error, "Key agreement failed");
        return std::nullopt;
    }
    return secret;
}

} // namespace PlatformCryptBridge
