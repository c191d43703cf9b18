// P-256 keys, signatures and key agreement through the crypt bridge; the library's key derivation; PBKDF2.
#include "svcrypto/svcrypto_HMACKey.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include "cryptbridge/ACPKeyECDH.h"
#include "cryptbridge/ACPKeyECDSA.h"
#include "cryptbridge/ACPKeyHKDF.h"

#include "svcore/svcore_RefCounted.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace svcrypto {

using PlatformCryptBridge::ACData;
using PlatformCryptBridge::ACError;
using PlatformCryptBridge::ACPKeyECDH;
using PlatformCryptBridge::ACPKeyECDSA;

// A counted key record shared by PKey handles and the slots of ECDHParsedKeys. Exactly one of the
// two bridge pointers is set, the one matching type; a record of type None has neither. The
// methods below check type and then dereference the pointer without a further test.
struct PKeyImpl : svcore::RefCounted {
    PKeyType type = PKeyType::None;
    std::unique_ptr<ACPKeyECDH> ecdh;
    std::unique_ptr<ACPKeyECDSA> ecdsa;
};

namespace {

constexpr std::size_t DigestSize = 32;

// Results leave the bridge in wiping storage and are copied once into the caller's buffer.
template <std::size_t N>
void copyOut(const ACData& result, MixedBuffer<N>& out)
{
    out.assign(result.data(), result.size());
}

void ecdhSharedSecret(const ACPKeyECDH& key, const ACPKeyECDH& peer, MixedBuffer<32>& out)
{
    ACError error;
    std::optional<ACData> secret = key.sharedSecret(peer, &error);
    if (!secret)
        SVCORE_THROW(PlatformCryptException, "Cannot derive ECDH shared secret: %s",
                     error.localizedDescription().c_str());
    copyOut(*secret, out);
}

// Drops one reference and deletes the record with the last one; null is accepted, so empty handles
// and slots need no check of their own.
void releaseRecord(PKeyImpl* impl) noexcept
{
    if (impl && impl->release())
        delete impl;
}

// Builds the record for type, importing with `make` on the bridge class of that type.
template <typename MakeECDH, typename MakeECDSA>
PKeyImpl* buildRecord(PKeyType type, MakeECDH makeECDH, MakeECDSA makeECDSA)
{
    // Held by a unique_ptr until the end, so a failed import frees the half-built record when it
    // throws.
    auto impl = std::make_unique<PKeyImpl>();
    impl->type = type;
    ACError error;
    if (type == PKeyType::ECDH) {
        impl->ecdh = makeECDH(&error);
        if (!impl->ecdh)
            SVCORE_THROW(PlatformCryptException, "Cannot create PKey %s", error.localizedDescription().c_str());
    } else if (type == PKeyType::ECDSA) {
        impl->ecdsa = makeECDSA(&error);
        if (!impl->ecdsa)
            SVCORE_THROW(PlatformCryptException, "Cannot create PKey %s", error.localizedDescription().c_str());
    } else {
        // Any other type yields a record with no key in it rather than an exception: the handle is
        // then non-null, type() reports None, the exports raise "Invalid key" and sign raises
        // "Invalid key type".
        impl->type = PKeyType::None;
    }
    // The record leaves without a reference taken for the caller; adopt adds the handle's.
    return impl.release();
}

} // namespace

PKey::PKey(const PKey& other) noexcept : impl_(other.impl_)
{
    if (impl_)
        impl_->addRef();
}

PKey::PKey(PKey&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }

PKey& PKey::operator=(const PKey& other) noexcept
{
    // The new reference is taken before the old one is dropped. On self-assignment a count of 1
    // goes to 2 and back to 1; the other order would delete the record and then keep a pointer to
    // it.
    if (other.impl_)
        other.impl_->addRef();
    release();
    impl_ = other.impl_;
    return *this;
}

PKey& PKey::operator=(PKey&& other) noexcept
{
    // Without this test a self-move would release the record and go on to read the emptied handle.
    if (this != &other) {
        release();
        impl_ = other.impl_;
        other.impl_ = nullptr;
    }
    return *this;
}

PKey::~PKey() { release(); }

void PKey::release() noexcept
{
    releaseRecord(impl_);
    impl_ = nullptr;
}

// Callers build the record before calling this, so an import that throws leaves the handle with
// its former key.
void PKey::adopt(PKeyImpl* impl) noexcept
{
    impl->addRef();
    release();
    impl_ = impl;
}

PKeyType PKey::type() const noexcept { return impl_ ? impl_->type : PKeyType::None; }

void PKey::generate(PKeyType type)
{
    adopt(buildRecord(
        type, [](ACError*) { return std::make_unique<ACPKeyECDH>(); },
        [](ACError*) { return std::make_unique<ACPKeyECDSA>(); }));
}

void PKey::fromPrivateDER(ByteRange der, PKeyType type)
{
    adopt(buildRecord(
        type, [&](ACError* error) { return ACPKeyECDH::initWithSelfPrivateDER(der, error); },
        [&](ACError* error) { return ACPKeyECDSA::initWithSelfPrivateDER(der, error); }));
}

void PKey::fromPublicDER(ByteRange der, PKeyType type)
{
    adopt(buildRecord(
        type, [&](ACError* error) { return ACPKeyECDH::initWithSelfPublicDER(der, error); },
        [&](ACError* error) { return ACPKeyECDSA::initWithSelfPublicDER(der, error); }));
}

void PKey::exportPrivateDER(MixedBuffer<256>& out) const
{
    // The None test matters for the choice below: with both pointers null it would fall through to
    // ecdsa and dereference null.
    if (!impl_ || impl_->type == PKeyType::None)
        SVCORE_THROW(PlatformCryptException, "Invalid key");
    ACError error;
    std::optional<ACData> der = impl_->ecdh ? impl_->ecdh->pkcs8ExportPrivateDER(&error)
                                            : impl_->ecdsa->pkcs8ExportPrivateDER(&error);
    if (!der)
        SVCORE_THROW(PlatformCryptException, "Cannot export PKey %s", error.localizedDescription().c_str());
    copyOut(*der, out);
}

void PKey::exportPublicDER(MixedBuffer<256>& out) const
{
    if (!impl_ || impl_->type == PKeyType::None)
        SVCORE_THROW(PlatformCryptException, "Invalid key");
    ACError error;
    std::optional<ACData> der = impl_->ecdh ? impl_->ecdh->pkcs7ExportPublicDER(&error)
                                            : impl_->ecdsa->pkcs7ExportPublicDER(&error);
    if (!der)
        SVCORE_THROW(PlatformCryptException, "Cannot export PKey %s", error.localizedDescription().c_str());
    copyOut(*der, out);
}

void PKey::sign(ByteRange data, MixedBuffer<256>& out) const
{
    if (!impl_)
        SVCORE_THROW(PlatformCryptException, "Invalid key");
    // An ECDH record has a null ecdsa, so the type must be settled before the call.
    if (impl_->type != PKeyType::ECDSA)
        SVCORE_THROW(PlatformCryptException, "Invalid key type");
    ACError error;
    std::optional<ACData> signature = impl_->ecdsa->sign(data, &error);
    if (!signature)
        SVCORE_THROW(PlatformCryptException, "Cannot sign data: %s", error.localizedDescription().c_str());
    copyOut(*signature, out);
}

// Returns true or throws, never false: a signature the bridge does not accept surfaces as
// PlatformCryptException, so callers have to handle the exception.
bool PKey::verify(ByteRange data, ByteRange signatureDER) const
{
    if (!impl_)
        SVCORE_THROW(PlatformCryptException, "Invalid key");
    if (impl_->type != PKeyType::ECDSA)
        SVCORE_THROW(PlatformCryptException, "Invalid key type");
    ACError error;
    if (!impl_->ecdsa->verify(data, signatureDER, &error))
        SVCORE_THROW(PlatformCryptException, "Cannot verify signature: %s", error.localizedDescription().c_str());
    return true;
}

// Counter-mode derivation: each 32-byte block of output is the HMAC, under key, of the same input
// with only the counter changed. The requested length is not part of that input, so a 16-byte
// result equals the first 16 bytes of a 32-byte one for the same arguments.
void hkdf(ByteRange key, ByteRange label, ByteRange context, MutableByteRange out)
{
    if (out.empty())
        return;
    const std::size_t n = label.size();
    const std::size_t c = context.size();
    MixedBuffer<256> input;
    // The layout is a 4-byte counter, the label, a zero byte, the context and four zero bytes.
    // With a label and context of 16 bytes each that makes 41: label at 4, separator at 20,
    // context at 21, zeros from 37.
    input.resize(n + c + 9);
    std::uint8_t* fixed = input.data();
    // The separator and the four trailing bytes are not written again, so their zeros come from
    // this wipe.
    secureZero(fixed, input.size());
    copyBytes(fixed + 4, label.data(), n);
    copyBytes(fixed + n + 5, context.data(), c);

    PlatformCryptBridge::ACPKeyHKDF prf(key);
    MixedBuffer<32> block;
    block.resize(DigestSize);
    std::uint32_t counter = 0;
    for (std::size_t done = 0; done < out.size();) {
        // The first block uses counter 1, stored lowest byte first. Changing the start or the byte
        // order changes every derived key.
        ++counter;
        fixed[0] = static_cast<std::uint8_t>(counter);
        fixed[1] = static_cast<std::uint8_t>(counter >> 8);
        fixed[2] = static_cast<std::uint8_t>(counter >> 16);
        fixed[3] = static_cast<std::uint8_t>(counter >> 24);
        if (!prf.stepInto(input.span(), block.data()))
            SVCORE_THROW(PlatformCryptException, "Cannot compute HMAC");
        // The last block is cut to fit: 48 bytes of output take all 32 bytes of block 1 and the
        // first 16 of block 2.
        const std::size_t take = std::min(DigestSize, out.size() - done);
        copyBytes(out.data() + done, block.data(), take);
        done += take;
    }
}

void hmacSha256(ByteRange key, ByteRange data, MixedBuffer<32>& out)
{
    HMACKey(key).authenticate(data, out);
}

void pbkdf2Sha256(ByteRange password, ByteRange salt, std::uint32_t iterations, MutableByteRange out)
{
    // Stands in for an empty password, whose range may carry a null pointer. The range checks come
    // first in the chain below, so the casts to int run only on values that fit; a value out of
    // range and a libcrypto failure raise the same exception.
    static const char empty[1] = {0};
    // libcrypto counts in int; 1 is its success value.
    if (password.size() > INT_MAX || salt.size() > INT_MAX || out.size() > INT_MAX || iterations == 0
        || iterations > INT_MAX
        || PKCS5_PBKDF2_HMAC(password.empty() ? empty : reinterpret_cast<const char*>(password.data()),
                             static_cast<int>(password.size()), salt.empty() ? nullptr : salt.data(),
                             static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                             static_cast<int>(out.size()), out.data())
               != 1)
        SVCORE_THROW(PlatformCryptException, "Cannot derive key using PBKDF2");
}

// Returns the kept key while bytes equal the DER it was parsed from, and otherwise imports and
// keeps the new one. The slot owns the result, which stays valid until the slot is refilled or
// released. isPrivate is not part of the comparison, so a slot must serve one kind of key only.
PKeyImpl& ECDHParsedKeys::Slot::parsed(ByteRange bytes, bool isPrivate)
{
    if (key != nullptr && der.size() == bytes.size() && constantTimeEqual(der.data(), bytes.data(), bytes.size()))
        return *key;
    ACError error;
    auto made = std::make_unique<PKeyImpl>();
    made->type = PKeyType::ECDH;
    made->ecdh = isPrivate ? ACPKeyECDH::initWithSelfPrivateDER(bytes, &error)
                           : ACPKeyECDH::initWithSelfPublicDER(bytes, &error);
    // Both failures throw before keep runs, so the slot retains its former key and DER.
    if (!made->ecdh && isPrivate)
        SVCORE_THROW(PlatformCryptException, "Cannot create PKey %s", error.localizedDescription().c_str());
    if (!made->ecdh)
        SVCORE_THROW(PlatformCryptException, "Cannot derive ECDH shared secret: %s",
                     error.localizedDescription().c_str());
    // The slot takes its reference first, then the unique_ptr lets go. If copying the DER throws,
    // no reference has been added and the unique_ptr still frees the record.
    keep(made.get(), bytes);
    return *made.release();
}

void ECDHParsedKeys::Slot::keep(PKeyImpl* parsed, ByteRange bytes)
{
    // The key is set last, so a non-null key implies that der holds its bytes. If the copy throws,
    // the slot has no key and the next lookup imports again.
    release();
    der.assign(bytes);
    parsed->addRef();
    key = parsed;
}

void ECDHParsedKeys::Slot::release() noexcept
{
    releaseRecord(key);
    key = nullptr;
    der.clear();
}

ECDHParsedKeys::ECDHParsedKeys(ECDHParsedKeys&& other) noexcept { *this = std::move(other); }

// Copies nothing: the target drops its own parsed keys and imports again on its next use.
// Self-assignment keeps them.
ECDHParsedKeys& ECDHParsedKeys::operator=(const ECDHParsedKeys& other) noexcept
{
    if (this != &other)
        release();
    return *this;
}

ECDHParsedKeys& ECDHParsedKeys::operator=(ECDHParsedKeys&& other) noexcept
{
    if (this != &other) {
        release();
        for (auto [to, from] : {std::pair{&private_, &other.private_}, std::pair{&public_, &other.public_}}) {
            // The reference moves with the pointer, so no count changes; nulling the source keeps
            // it from releasing the same reference later.
            to->key = std::exchange(from->key, nullptr);
            to->der = std::move(from->der);
        }
    }
    return *this;
}

ECDHParsedKeys::~ECDHParsedKeys() { release(); }

void ECDHParsedKeys::release() noexcept
{
    private_.release();
    public_.release();
}

// Stores an already imported pair so that the first derivation need not parse it. A handle that is
// empty, not ECDH or lacking the private half leaves the slot as it was. der has to be the
// encoding of this very key, because later lookups compare only those bytes.
void ECDHParsedKeys::keepPrivate(const PKey& pair, ByteRange der)
{
    if (pair.impl_ && pair.impl_->ecdh && pair.impl_->ecdh->hasPrivateKey())
        private_.keep(pair.impl_, der);
}

// Shares the other side's record by reference count instead of importing it again; if the other
// has none, this slot is emptied too.
void ECDHParsedKeys::sharePrivate(const ECDHParsedKeys& other)
{
    if (other.private_.key == nullptr)
        private_.release();
    else
        private_.keep(other.private_.key, other.private_.der.span());
}

void ecdhDerive(const ECDHKeyMaterial& local, const ECDHKeyMaterial& peer, ByteRange context, MixedBuffer<32>& out)
{
    // Importing and checking the keys costs several agreements, so each is parsed once and kept with its key
    // material; bytes changed since are parsed again.
    const PKeyImpl& self = local.parsed.private_.parsed(local.privateKey.span(), true);
    // A private and a public slot are used, so this lookup cannot invalidate self even when local
    // and peer are the same object.
    const PKeyImpl& other = peer.parsed.public_.parsed(peer.publicKey.span(), false);
    MixedBuffer<32> secret;
    ecdhSharedSecret(*self.ecdh, *other.ecdh, secret);
    MixedBuffer<32> label;
    label.resize(DigestSize);
    // XOR gives the same label whichever side is local, for example 0x5a ^ 0x0f and 0x0f ^ 0x5a
    // are both 0x55. As the ECDH secret is symmetric too, both parties derive the same key from an
    // equal context.
    xorBuffers(local.mixValue.span(), peer.mixValue.span(), label.span());
    // 32 bytes are one HMAC block, so hkdf runs its loop once.
    out.resize(DigestSize);
    hkdf(secret.span(), label.span(), context, out.span());
}

} // namespace svcrypto
