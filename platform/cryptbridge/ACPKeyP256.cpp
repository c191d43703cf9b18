#include "cryptbridge/ACPKeyP256.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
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

// A named P-256 key whose point is on the curve (and, for a private key, whose scalar is in range and gives the
// point). A key read directly from its usual form had its point, and a private key its pair, checked as it was
// read.
bool checkP256(EVP_PKEY* key, bool isPrivate, bool readDirectly, ACError* error)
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
    // Quick public check: on the curve and not the point at infinity, which is full validation for P-256, whose
    // cofactor is 1. A private key must also match the public point that came with it. A public key read directly
    // needs neither, nor a context for them.
    const bool needsContext = isPrivate || !readDirectly;
    PKeyCtxPtr ctx(needsContext ? EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr) : nullptr);
    if ((needsContext && !ctx) || (!readDirectly && EVP_PKEY_public_check_quick(ctx.get()) != 1)
        || (isPrivate && (EVP_PKEY_private_check(ctx.get()) != 1
                          || (!readDirectly && EVP_PKEY_pairwise_check(ctx.get()) != 1)))) {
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

// The DER forms of P-256 keys as libcrypto writes them for a named curve and an uncompressed point, which every key
// of this system has: read and written here directly, since libcrypto's decoders and encoders spend far more on
// finding themselves than on the key (a private import cost as much as several key agreements).
// SubjectPublicKeyInfo: this prefix (id-ecPublicKey on prime256v1, a 66-byte bit string), then 04, x and y.
constexpr unsigned char PublicPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01,
                                          0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};
// PKCS #8: this prefix (version 0, the same algorithm, an ECPrivateKey of version 1 and a 32-byte scalar), the
// scalar, then the public key's tag and the point as above.
constexpr unsigned char PrivatePrefix[] = {0x30, 0x81, 0x87, 0x02, 0x01, 0x00, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86,
                                           0x48, 0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d,
                                           0x03, 0x01, 0x07, 0x04, 0x6d, 0x30, 0x6b, 0x02, 0x01, 0x01, 0x04, 0x20};
constexpr unsigned char PrivatePointTag[] = {0xa1, 0x44, 0x03, 0x42, 0x00};
constexpr std::size_t PointSize = 65;
constexpr std::size_t ScalarSize = 32;
constexpr std::size_t PublicSize = sizeof PublicPrefix + PointSize;
constexpr std::size_t PrivateSize = sizeof PrivatePrefix + ScalarSize + sizeof PrivatePointTag + PointSize;

struct BnFree {
    void operator()(BIGNUM* bn) const noexcept { BN_clear_free(bn); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* bld) const noexcept { OSSL_PARAM_BLD_free(bld); }
};
struct ParamsFree {
    // The block of secret values (the scalar) is secure memory, wiped as it is freed.
    void operator()(OSSL_PARAM* params) const noexcept { OSSL_PARAM_free(params); }
};

// The uncompressed point of a key, false when libcrypto has it in another form.
bool uncompressedPoint(EVP_PKEY* key, unsigned char* point)
{
    std::size_t length = 0;
    return EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, PointSize, &length) == 1
           && length == PointSize && point[0] == 0x04;
}

// A key pair made from an uncompressed point and its scalar; null when libcrypto refuses them (a point off the
// curve, say), with the error queue emptied.
EVP_PKEY* fromParts(const unsigned char* point, const unsigned char* scalar)
{
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> build(OSSL_PARAM_BLD_new());
    BnPtr secret(BN_secure_new());
    std::unique_ptr<OSSL_PARAM, ParamsFree> params;
    if (build && secret && BN_bin2bn(scalar, ScalarSize, secret.get())
        && OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) == 1
        && OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point, PointSize) == 1
        && OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, secret.get()) == 1) {
        params.reset(OSSL_PARAM_BLD_to_param(build.get()));
    }
    PKeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1) {
        key = nullptr;
    }
    ERR_clear_error();
    return key;
}

// What each thread keeps for its P-256 keys, made on its first use: making a key generator, a curve group or a
// key's parameters costs as much as the work done with them.
struct P256Tools {
    P256Tools()
    {
        char group[] = "P-256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0), OSSL_PARAM_END};
        if (!generator || EVP_PKEY_keygen_init(generator.get()) != 1
            || EVP_PKEY_CTX_set_params(generator.get(), params) != 1) {
            generator.reset();
        }
        PKeyCtxPtr paramgen(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
        EVP_PKEY* made = nullptr;
        if (paramgen && EVP_PKEY_paramgen_init(paramgen.get()) == 1
            && EVP_PKEY_CTX_set_params(paramgen.get(), params) == 1 && EVP_PKEY_paramgen(paramgen.get(), &made) == 1) {
            parameters.reset(made);
        }
        ERR_clear_error();
    }
    ~P256Tools() { EC_GROUP_free(group); }
    P256Tools(const P256Tools&) = delete;
    P256Tools& operator=(const P256Tools&) = delete;

    PKeyCtxPtr generator{EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)};
    PKeyPtr parameters; // the curve alone, copied for each public key
    EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
};

P256Tools& tools()
{
    thread_local P256Tools kept;
    return kept;
}

EVP_PKEY* generateP256()
{
    EVP_PKEY* key = nullptr;
    if (!tools().generator || EVP_PKEY_generate(tools().generator.get(), &key) != 1) {
        return nullptr;
    }
    return key;
}

// A public key of an uncompressed point, null when libcrypto refuses it (a point off the curve), the error queue
// emptied.
EVP_PKEY* fromPoint(const unsigned char* point)
{
    PKeyPtr key(tools().parameters ? EVP_PKEY_dup(tools().parameters.get()) : nullptr);
    if (!key || EVP_PKEY_set1_encoded_public_key(key.get(), point, PointSize) != 1) {
        key.reset();
    }
    ERR_clear_error();
    return key.release();
}

// That the private scalar's point is the key's point: libcrypto's pairwise check does the same at more than twice
// the cost.
bool pointMatchesScalar(EVP_PKEY* key, const unsigned char* point)
{
    BIGNUM* scalar = nullptr;
    EC_GROUP* group = tools().group;
    if (!group || EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &scalar) != 1) {
        return false;
    }
    BnPtr secret(scalar);
    std::unique_ptr<EC_POINT, decltype(&EC_POINT_free)> product(EC_POINT_new(group), EC_POINT_free);
    unsigned char computed[PointSize];
    return product && EC_POINT_mul(group, product.get(), secret.get(), nullptr, nullptr, nullptr) == 1
           && EC_POINT_point2oct(group, product.get(), POINT_CONVERSION_UNCOMPRESSED, computed, PointSize, nullptr)
                  == PointSize
           && CRYPTO_memcmp(computed, point, PointSize) == 0;
}

// The usual PKCS #8 of a P-256 key read directly, its scalar giving its point; null for any other form or content,
// which then takes the general path and its errors.
EVP_PKEY* fromPrivateParts(std::span<const std::uint8_t> der)
{
    if (der.size() != PrivateSize || std::memcmp(der.data(), PrivatePrefix, sizeof PrivatePrefix) != 0
        || std::memcmp(der.data() + sizeof PrivatePrefix + ScalarSize, PrivatePointTag, sizeof PrivatePointTag) != 0) {
        return nullptr;
    }
    const unsigned char* point = der.data() + PrivateSize - PointSize;
    if (point[0] != 0x04) {
        return nullptr;
    }
    PKeyPtr key(fromParts(point, der.data() + sizeof PrivatePrefix));
    const bool matches = key && pointMatchesScalar(key.get(), point);
    ERR_clear_error();
    return matches ? key.release() : nullptr;
}

// The uncompressed point of a SubjectPublicKeyInfo in the usual form, null for any other. The hybrid form (06 or
// 07, then x and y) is as long and shares the prefix, so the point's first byte decides.
const unsigned char* usualPublicPoint(std::span<const std::uint8_t> der)
{
    if (der.size() != PublicSize || std::memcmp(der.data(), PublicPrefix, sizeof PublicPrefix) != 0
        || der[sizeof PublicPrefix] != 0x04) {
        return nullptr;
    }
    return der.data() + sizeof PublicPrefix;
}

// The usual SubjectPublicKeyInfo of a P-256 key read directly; null otherwise, as above.
EVP_PKEY* fromPublicParts(std::span<const std::uint8_t> der)
{
    const unsigned char* point = usualPublicPoint(der);
    return point != nullptr ? fromPoint(point) : nullptr;
}

// The other root of a point's y, p - y, into otherY; the point has a compact representation when its y is the
// smaller of the two, so that x alone names it. False when libcrypto fails.
bool otherRoot(const unsigned char* point, bool& compact, unsigned char* otherY)
{
    static const unsigned char Prime[32] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    BnPtr y(BN_bin2bn(point + 33, 32, nullptr));
    BnPtr p(BN_bin2bn(Prime, sizeof Prime, nullptr));
    BnPtr other(BN_new());
    if (!y || !p || !other || BN_sub(other.get(), p.get(), y.get()) != 1 || BN_bn2binpad(other.get(), otherY, 32) != 32) {
        return false;
    }
    compact = BN_cmp(y.get(), other.get()) <= 0;
    return true;
}

bool isCompactRepresentable(const unsigned char* point)
{
    bool compact = false;
    unsigned char otherY[32];
    return otherRoot(point, compact, otherY) && compact;
}

// n - d in place: the scalar of the negated key (d is never 0, so neither is n - d).
bool negateScalar(BIGNUM* scalar)
{
    static const unsigned char Order[32] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xbc, 0xe6, 0xfa, 0xad, 0xa7, 0x17,
                                            0x9e, 0x84, 0xf3, 0xb9, 0xca, 0xc2, 0xfc, 0x63, 0x25, 0x51};
    BnPtr n(BN_bin2bn(Order, sizeof Order, nullptr));
    return n && BN_sub(scalar, n.get(), scalar) == 1;
}

// PEM text of DER bytes under a label, in secure memory that wipes itself when freed.
std::optional<ACText> pemOf(const char* label, const ACData& der)
{
    BioPtr bio(BIO_new(BIO_s_secmem()));
    if (!bio || PEM_write_bio(bio.get(), label, "", der.data(), static_cast<long>(der.size())) <= 0) {
        return std::nullopt;
    }
    char* text = nullptr;
    long length = BIO_get_mem_data(bio.get(), &text);
    return ACText(text, static_cast<std::size_t>(length));
}

EVP_PKEY* checked(EVP_PKEY* key, bool isPrivate, ACError* error, bool readDirectly = false)
{
    PKeyPtr owned(key);
    if (!owned || !checkP256(owned.get(), isPrivate, readDirectly, error)) {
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
    if (EVP_PKEY* direct = fromPublicParts(der)) {
        return checked(direct, false, error, true);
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
        PKeyPtr key(generateP256());
        if (!key) {
            break;
        }
        unsigned char point[PointSize];
        if (uncompressedPoint(key.get(), point) && isCompactRepresentable(point)) {
            m_private = key.release();
            keepPublicDER(m_private, point);
        }
    }
    ERR_clear_error();
}

ACPKeyP256::ACPKeyP256(AgreementOnly) noexcept
{
    PKeyPtr key(generateP256());
    unsigned char point[PointSize];
    bool compact = false;
    unsigned char otherY[32];
    if (key && uncompressedPoint(key.get(), point) && otherRoot(point, compact, otherY)) {
        if (!compact) {
            std::copy(otherY, otherY + 32, point + 33);
            m_negated = true;
        }
        m_private = key.release();
        keepPublicDER(m_private, point);
    }
    ERR_clear_error();
}

bool ACPKeyP256::keepPublicDER(EVP_PKEY* key, const unsigned char* known)
{
    unsigned char point[PointSize];
    if (known != nullptr) {
        std::copy(known, known + PointSize, point);
    } else if (key == nullptr || !uncompressedPoint(key, point)) {
        ERR_clear_error();
        return false;
    }
    std::copy(point, point + PointSize,
              std::copy(std::begin(PublicPrefix), std::end(PublicPrefix), m_publicDER.begin()));
    m_hasPublicDER = true;
    return true;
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
    if (EVP_PKEY* direct = fromPrivateParts(der)) {
        m_private = checked(direct, true, error, true);
        if (m_private == nullptr) {
            return false;
        }
        keepPublicDER(m_private, der.data() + PrivateSize - PointSize);
        return true;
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
    if (m_private == nullptr) {
        return false;
    }
    keepPublicDER(m_private);
    return true;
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
    if (m_private == nullptr) {
        return false;
    }
    keepPublicDER(m_private);
    return true;
}

bool ACPKeyP256::importPublicDER(std::span<const std::uint8_t> der, ACError* error)
{
    m_public = importP256PublicDER(der, error);
    if (m_public == nullptr) {
        return false;
    }
    keepPublicDER(m_public, usualPublicPoint(der));
    return true;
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
    if (m_public == nullptr) {
        return false;
    }
    keepPublicDER(m_public);
    return true;
}

std::optional<ACData> ACPKeyP256::pkcs8ExportPrivateDER(ACError* error) const
{
    if (m_private == nullptr) {
        failWithMessage(error, "Missing Private Key");
        return std::nullopt;
    }
    BIGNUM* scalar = nullptr;
    if (m_hasPublicDER && EVP_PKEY_get_bn_param(m_private, OSSL_PKEY_PARAM_PRIV_KEY, &scalar) == 1
        && (!m_negated || negateScalar(scalar))) {
        BnPtr secret(scalar);
        ACData der(PrivateSize);
        unsigned char* at = std::copy(std::begin(PrivatePrefix), std::end(PrivatePrefix), der.data());
        if (BN_bn2binpad(secret.get(), at, ScalarSize) == static_cast<int>(ScalarSize)) {
            at = std::copy(std::begin(PrivatePointTag), std::end(PrivatePointTag), at + ScalarSize);
            std::copy(m_publicDER.end() - PointSize, m_publicDER.end(), at);
            return der;
        }
    } else {
        BN_clear_free(scalar);
    }
    ERR_clear_error();
    // libcrypto would write the drawn key, not its negation.
    if (m_negated) {
        failWithFramework(error, "Cannot encode the private key");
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

// The PEM forms are the DER forms in PEM text, so that the two always say the same, for a negated key and for one
// read without its public point alike.
std::optional<ACText> ACPKeyP256::pkcs8ExportPrivatePEM(ACError* error) const
{
    std::optional<ACData> der = pkcs8ExportPrivateDER(error);
    std::optional<ACText> pem = der ? pemOf(PEM_STRING_PKCS8INF, *der) : std::nullopt;
    if (der && !pem) {
        failWithOpenSSL(error, "Cannot encode the private key");
    }
    return pem;
}

std::optional<ACData> ACPKeyP256::pkcs7ExportPublicDER(ACError* error) const
{
    EVP_PKEY* key = verifyingKey();
    if (key == nullptr) {
        failWithMessage(error, "Missing Public Key");
        return std::nullopt;
    }
    if (m_hasPublicDER) {
        return ACData(m_publicDER.begin(), m_publicDER.end());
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
    std::optional<ACData> der = pkcs7ExportPublicDER(error);
    std::optional<ACText> pem = der ? pemOf(PEM_STRING_PUBLIC, *der) : std::nullopt;
    if (!pem) {
        if (der) {
            failWithOpenSSL(error, "Cannot encode the public key");
        }
        return std::nullopt;
    }
    return std::string(pem->data(), pem->size());
}

} // namespace PlatformCryptBridge
