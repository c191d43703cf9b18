#include "cryptbridge/ACPKeyP256.h"

#include <cstring>
#include <memory>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "cryptbridge/OpenSSLFailure.h"

namespace PlatformCryptBridge {

namespace {

struct PKeyFree {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyFree>;

struct BioFree {
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

struct P8Free {
    void operator()(PKCS8_PRIV_KEY_INFO* p8) const noexcept { PKCS8_PRIV_KEY_INFO_free(p8); }
};
using P8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free>;

struct PKeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const noexcept { EVP_PKEY_CTX_free(ctx); }
};
using PKeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PKeyCtxFree>;

// Refuses the passphrase prompt that libcrypto would otherwise put on the terminal for an enciphered PEM.
int noPassphrase(char*, int, int, void*)
{
    return -1;
}

// A named P-256 key whose point is on the curve (and, for a private key, whose scalar is in range).
bool checkP256(EVP_PKEY* key, bool isPrivate, ACError* error)
{
    char name[64] = {0};
    std::size_t length = 0;
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC
        || EVP_PKEY_get_group_name(key, name, sizeof name, &length) != 1
        || std::strcmp(name, "prime256v1") != 0) {
        failWithFramework(error, "The key is not a P-256 key");
        return false;
    }
    char encoding[32] = {0};
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_EC_ENCODING, encoding, sizeof encoding, &length) == 1
        && std::strcmp(encoding, OSSL_PKEY_EC_ENCODING_GROUP) != 0) {
        failWithFramework(error, "The key does not name its curve");
        return false;
    }
    PKeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    // Quick public check: on the curve and not the point at infinity, which is full validation for P-256, whose
    // cofactor is 1. A private key must also match the public point that came with it.
    if (!ctx || EVP_PKEY_public_check_quick(ctx.get()) != 1
        || (isPrivate && (EVP_PKEY_private_check(ctx.get()) != 1 || EVP_PKEY_pairwise_check(ctx.get()) != 1))) {
        failWithOpenSSL(error, "Invalid P-256 key");
        return false;
    }
    // Uncompressed points keep the public key at 91 bytes of DER whatever form it came in.
    char format[] = OSSL_PKEY_EC_POINT_CONVERSION_FORMAT_UNCOMPRESSED;
    if (EVP_PKEY_set_utf8_string_param(key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, format) != 1) {
        failWithOpenSSL(error, "Invalid P-256 key");
        return false;
    }
    return true;
}

// The public point has a compact representation when its y is the smaller of y and p - y, so that x alone
// names it.
bool isCompactRepresentable(EVP_PKEY* key)
{
    static const unsigned char Prime[32] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    BIGNUM* y = nullptr;
    BIGNUM* p = BN_bin2bn(Prime, sizeof Prime, nullptr);
    BIGNUM* other = BN_new();
    bool compact = p != nullptr && other != nullptr && EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y) == 1
                   && BN_sub(other, p, y) == 1 && BN_cmp(y, other) <= 0;
    BN_free(y);
    BN_free(p);
    BN_free(other);
    return compact;
}

// The SubjectPublicKeyInfo DER of an uncompressed P-256 point, as every key of this system exports it: this
// prefix (id-ecPublicKey on the named curve prime256v1, a 66-byte bit string), then 04, x and y.
constexpr unsigned char UncompressedPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                                0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                                0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};
constexpr std::size_t UncompressedSize = sizeof UncompressedPrefix + 64;

// That form built from its point alone, which skips libcrypto's decoder search (most of an import's cost); null
// for any other form or a point off the curve, which then take the general path and its errors.
EVP_PKEY* fromUncompressedPoint(std::span<const std::uint8_t> der)
{
    if (der.size() != UncompressedSize || std::memcmp(der.data(), UncompressedPrefix, sizeof UncompressedPrefix) != 0) {
        return nullptr;
    }
    char group[] = "prime256v1";
    void* point = const_cast<std::uint8_t*>(der.data() + sizeof UncompressedPrefix - 1);
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
                           OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point, 65), OSSL_PARAM_END};
    PKeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) != 1) {
        key = nullptr;
    }
    ERR_clear_error();
    return key;
}

EVP_PKEY* checked(EVP_PKEY* key, bool isPrivate, ACError* error)
{
    PKeyPtr owned(key);
    if (!owned || !checkP256(owned.get(), isPrivate, error)) {
        return nullptr;
    }
    return owned.release();
}

} // namespace

EVP_PKEY* importP256PublicDER(std::span<const std::uint8_t> der, ACError* error)
{
    const unsigned char* cursor = der.data();
    if (der.empty() || der.size() > 4096) {
        failWithFramework(error, "Malformed public key DER");
        return nullptr;
    }
    if (EVP_PKEY* direct = fromUncompressedPoint(der)) {
        return checked(direct, false, error);
    }
    PKeyPtr key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())));
    if (!key || cursor != der.data() + der.size()) {
        failWithOpenSSL(error, "Malformed public key DER");
        return nullptr;
    }
    return checked(key.release(), false, error);
}

ACPKeyP256::ACPKeyP256() noexcept
{
    // Half of all keys qualify, so a few rounds suffice; the bound only guards against a broken generator.
    for (int round = 0; round < 128 && m_private == nullptr; ++round) {
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        if (key == nullptr) {
            break;
        }
        if (isCompactRepresentable(key)) {
            m_private = key;
        } else {
            EVP_PKEY_free(key);
        }
    }
    ERR_clear_error();
}

ACPKeyP256::~ACPKeyP256()
{
    EVP_PKEY_free(m_private);
    EVP_PKEY_free(m_public);
}

bool ACPKeyP256::importPrivateDER(std::span<const std::uint8_t> der, ACError* error)
{
    if (der.empty() || der.size() > 4096) {
        failWithFramework(error, "Malformed private key DER");
        return false;
    }
    const unsigned char* cursor = der.data();
    P8Ptr p8(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, static_cast<long>(der.size())));
    if (!p8 || cursor != der.data() + der.size()) {
        failWithOpenSSL(error, "Malformed private key DER");
        return false;
    }
    EVP_PKEY* key = EVP_PKCS82PKEY(p8.get());
    if (key == nullptr) {
        failWithOpenSSL(error, "Malformed private key DER");
        return false;
    }
    m_private = checked(key, true, error);
    return m_private != nullptr;
}

bool ACPKeyP256::importPrivatePEM(std::string_view pem, ACError* error)
{
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    if (key == nullptr) {
        failWithOpenSSL(error, "Malformed private key PEM");
        return false;
    }
    m_private = checked(key, true, error);
    return m_private != nullptr;
}

bool ACPKeyP256::importPublicDER(std::span<const std::uint8_t> der, ACError* error)
{
    m_public = importP256PublicDER(der, error);
    return m_public != nullptr;
}

bool ACPKeyP256::importPublicPEM(std::string_view pem, ACError* error)
{
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    if (key == nullptr) {
        failWithOpenSSL(error, "Malformed public key PEM");
        return false;
    }
    m_public = checked(key, false, error);
    return m_public != nullptr;
}

std::optional<ACData> ACPKeyP256::pkcs8ExportPrivateDER(ACError* error) const
{
    if (m_private == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    P8Ptr p8(EVP_PKEY2PKCS8(m_private));
    int length = p8 ? i2d_PKCS8_PRIV_KEY_INFO(p8.get(), nullptr) : -1;
    if (length <= 0) {
        failWithOpenSSL(error, "Cannot encode the private key");
        return std::nullopt;
    }
    ACData der(static_cast<std::size_t>(length));
    unsigned char* cursor = der.data();
    if (i2d_PKCS8_PRIV_KEY_INFO(p8.get(), &cursor) != length) {
        failWithOpenSSL(error, "Cannot encode the private key");
        return std::nullopt;
    }
    return der;
}

std::optional<ACText> ACPKeyP256::pkcs8ExportPrivatePEM(ACError* error) const
{
    if (m_private == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    // The secure memory BIO wipes its buffer when freed.
    BioPtr bio(BIO_new(BIO_s_secmem()));
    if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), m_private, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        failWithOpenSSL(error, "Cannot encode the private key");
        return std::nullopt;
    }
    char* text = nullptr;
    long length = BIO_get_mem_data(bio.get(), &text);
    return ACText(text, static_cast<std::size_t>(length));
}

std::optional<ACData> ACPKeyP256::pkcs7ExportPublicDER(ACError* error) const
{
    EVP_PKEY* key = verifyingKey();
    if (key == nullptr) {
        failWithMessage(error, "Missing Public Key");
        return std::nullopt;
    }
    int length = i2d_PUBKEY(key, nullptr);
    if (length <= 0) {
        failWithOpenSSL(error, "Cannot encode the public key");
        return std::nullopt;
    }
    ACData der(static_cast<std::size_t>(length));
    unsigned char* cursor = der.data();
    if (i2d_PUBKEY(key, &cursor) != length) {
        failWithOpenSSL(error, "Cannot encode the public key");
        return std::nullopt;
    }
    return der;
}

std::optional<std::string> ACPKeyP256::pkcs7ExportPublicPEM(ACError* error) const
{
    EVP_PKEY* key = verifyingKey();
    if (key == nullptr) {
        failWithMessage(error, "Missing Public Key");
        return std::nullopt;
    }
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1) {
        failWithOpenSSL(error, "Cannot encode the public key");
        return std::nullopt;
    }
    char* text = nullptr;
    long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

} // namespace PlatformCryptBridge
