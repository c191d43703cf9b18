// AES keys and the cipher data of the AES engine. GCM goes through the crypt bridge; CBC through the cryptor unit.
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_CryptoException.h"
#include "svcrypto/svcrypto_Ops.h"
#include "svcrypto/svcrypto_PKey.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"
#include "svcrypto/svcrypto_RandomReserve.h"

#include "cryptbridge/ACAESGCM.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace svcrypto {

// The key scheduled once for GCM, and the randomness of the headers of its messages drawn in batches, so that no
// message pays for a context, a key schedule and a draw of its own.
struct AESKeyImpl::EngineState {
    explicit EngineState(ByteRange key) noexcept : gcm(key) {}

    // Held by one message at a time.
    std::atomic_flag busy;
    PlatformCryptBridge::ACAESGCM gcm;
    RandomReserve headers;
};

namespace {

constexpr std::size_t MaxInput = 0x7fffffff;
constexpr std::uint8_t Magic[4] = {'H', 'S', 'V', 'T'};
constexpr std::size_t LengthAt = 6;
constexpr std::size_t VersionAt = 9;
constexpr std::size_t ScrambleAt = 10;
constexpr std::size_t VectorAt = 12;
constexpr std::size_t NonceSize = 12;
constexpr std::size_t CbcVectorSize = 16;
constexpr std::size_t PlaintextLengthAt = 29;
constexpr std::size_t TagAt = 34;
constexpr std::size_t TagSize = 16;
constexpr std::uint8_t Version = 1;
// The CBC vector overlaps the nonce and the filler after it, never the recorded length.
static_assert(VectorAt + CbcVectorSize <= PlaintextLengthAt);

using Header = std::array<std::uint8_t, AESTransform::HeaderSize>;

// A header on the stack that is wiped however the operation ends.
struct LocalHeader {
    Header bytes{};
    ~LocalHeader() { secureZero(bytes.data(), bytes.size()); }
};

// Every byte but the scramble byte is XORed with it; the same step undoes it.
void scramble(const std::uint8_t* in, std::uint8_t* out) noexcept
{
    const std::uint8_t s = in[ScrambleAt];
    for (std::size_t i = 0; i < AESTransform::HeaderSize; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] ^ s);
    out[ScrambleAt] = s;
}

// Wipes and empties the output unless the operation got to its end.
struct OutputGuard {
    MixedBuffer<256>& out;
    bool done = false;
    ~OutputGuard()
    {
        if (!done)
            out.clear();
    }
};

// Gives the output n bytes for a new result. A block already large enough is kept: what it held is overwritten
// by the result or wiped by the final resize, so a buffer reused for large messages is not wiped, freed and
// allocated again each time.
void takeOver(MixedBuffer<256>& out, std::size_t n)
{
    if (out.capacity() < n)
        out.clear();
    out.resize(n);
}

// The result overwrites the output's storage from its start, so input lying anywhere in that storage is read
// from a wiped copy; input elsewhere is read in place.
class InputAside {
public:
    ByteRange hold(ByteRange input, const MixedBuffer<256>& out)
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
        const auto first = reinterpret_cast<std::uintptr_t>(input.data());
        if (input.empty() || first >= begin + out.capacity() || first + input.size() <= begin)
            return input;
        copy_ = std::make_unique<MixedBuffer<256>>();
        copy_->assign(input);
        return copy_->span();
    }

private:
    // Made only when needed: most calls read in place, and an empty buffer costs its wiping.
    std::unique_ptr<MixedBuffer<256>> copy_;
};

// The key's engine state for one message, or none while another message holds it: that message then runs on a
// context and a draw of its own, so that messages on several threads never wait for one another.
class EngineTurn {
public:
    explicit EngineTurn(const AESKeyImpl& key) : state_(&key.engineState())
    {
        if (state_->busy.test_and_set(std::memory_order_acquire))
            state_ = nullptr;
    }
    ~EngineTurn() { release(); }
    EngineTurn(const EngineTurn&) = delete;
    EngineTurn& operator=(const EngineTurn&) = delete;

    void release() noexcept
    {
        if (state_ != nullptr)
            state_->busy.clear(std::memory_order_release);
        state_ = nullptr;
    }

    void drawHeader(std::uint8_t* h, std::size_t n)
    {
        if (state_ != nullptr)
            state_->headers.take(h, n);
        else
            randomBytes(h, n);
    }

    const PlatformCryptBridge::ACAESGCM& gcm(ByteRange key)
    {
        return state_ != nullptr ? state_->gcm : own_.emplace(key);
    }

private:
    AESKeyImpl::EngineState* state_;
    std::optional<PlatformCryptBridge::ACAESGCM> own_;
};

template <std::size_t Bits>
AESKeyImpl* makeKey(ByteRange bytes)
{
    return new AESKeyImplData<Bits>(bytes);
}

} // namespace

AESKeyImpl::~AESKeyImpl() { delete engineState_.load(std::memory_order_acquire); }

AESKeyImpl::EngineState& AESKeyImpl::engineState() const
{
    EngineState* state = engineState_.load(std::memory_order_acquire);
    if (state != nullptr)
        return *state;
    // Two first messages on two threads may both build one; the one stored first serves both.
    auto fresh = std::make_unique<EngineState>(keyBytes());
    if (engineState_.compare_exchange_strong(state, fresh.get(), std::memory_order_acq_rel))
        return *fresh.release();
    return *state;
}

AESKey::AESKey(const AESKey& other) noexcept : impl_(other.impl_)
{
    if (impl_)
        impl_->addRef();
}

AESKey::AESKey(AESKey&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }

AESKey& AESKey::operator=(const AESKey& other) noexcept
{
    if (other.impl_)
        other.impl_->addRef();
    release();
    impl_ = other.impl_;
    return *this;
}

AESKey& AESKey::operator=(AESKey&& other) noexcept
{
    if (this != &other) {
        release();
        impl_ = other.impl_;
        other.impl_ = nullptr;
    }
    return *this;
}

AESKey::~AESKey() { release(); }

void AESKey::release() noexcept
{
    svcore::VRefCounted::unref(impl_);
    impl_ = nullptr;
}

void AESKey::adopt(AESKeyImpl* impl) noexcept
{
    impl->addRef();
    release();
    impl_ = impl;
}

void AESKey::generate(int bits, int method)
{
    release();
    if (bits != 128 && bits != 192 && bits != 256)
        SVCORE_THROW(CryptoException, "Unsupported AES key size");
    if (method != CounterKDF && method != PBKDF2)
        SVCORE_THROW(CryptoException, "Unsupported key generation method");
    const std::size_t k = static_cast<std::size_t>(bits) / 8;

    MixedBuffer<32> key;
    key.resize(k);
    if (method == CounterKDF) {
        // Secret, label and context in one draw: each draw costs far more than its bytes.
        MixedBuffer<64> inputs;
        inputs.resize(k + 32);
        randomBytes(inputs.data(), inputs.size());
        const ByteRange drawn = inputs.span();
        hkdf(drawn.first(k), drawn.subspan(k, 16), drawn.subspan(k + 16, 16), key.span());
    } else {
        MixedBuffer<32> secret;
        secret.resize(k);
        randomBytes(secret.data(), k);
        MixedBuffer<8> salt;
        salt.resize(8);
        randomBytes(salt.data(), 8);
        pbkdf2Sha256(secret.span(), salt.span(), 2048, key.span());
    }
    fromBytes(key.span());
}

void AESKey::fromBytes(ByteRange bytes)
{
    release();
    switch (bytes.size()) {
    case 32:
        adopt(makeKey<256>(bytes));
        break;
    case 24:
        adopt(makeKey<192>(bytes));
        break;
    case 16:
        adopt(makeKey<128>(bytes));
        break;
    default:
        SVCORE_THROW(CryptoException, "Unsupported AES key size.");
    }
}

void AESKey::exportBytes(MixedBuffer<256>& out) const
{
    if (impl_)
        out.assign(impl_->keyBytes());
}

std::size_t AESTransform::encryptedCapacity(std::int32_t kind, std::size_t n) noexcept
{
    if (kind == CBC)
        return n - n % 16 + 16 + HeaderSize;
    return (n + 15) / 16 * 16 + HeaderSize;
}

void AESTransform::encrypt(ByteRange plaintext, MixedBuffer<256>& out, const AESKey& key, ByteRange aad)
{
    if (plaintext.size() >= MaxInput)
        SVCORE_THROW(CryptoException, "Input buffer is too large");
    if (!key)
        SVCORE_THROW(CryptoException, "Null encryption key");
    if (kind_ != GCM && kind_ != CBC)
        SVCORE_THROW(CryptoException, "Unsupported AES mode");

    InputAside plainAside, aadAside;
    plaintext = plainAside.hold(plaintext, out);
    aad = aadAside.hold(aad, out);
    OutputGuard guard{out};
    takeOver(out, encryptedCapacity(kind_, plaintext.size()));

    EngineTurn turn(*key.impl_);
    LocalHeader header;
    std::uint8_t* h = header.bytes.data();
    // The tag overwrites the last 16 bytes under GCM, so only the bytes before it need drawing.
    turn.drawHeader(h, kind_ == GCM ? TagAt : HeaderSize);
    copyBytes(h, Magic, sizeof Magic);
    h[LengthAt] = static_cast<std::uint8_t>(HeaderSize);
    h[VersionAt] = Version;
    storeLittleEndian(h + PlaintextLengthAt, static_cast<std::uint32_t>(plaintext.size()));

    std::size_t produced = 0;
    if (kind_ == GCM) {
        PlatformCryptBridge::ACError error;
        if (!turn.gcm(key.bytes()).encryptInto(plaintext, {h + VectorAt, NonceSize}, aad,
                                               {out.data() + HeaderSize, plaintext.size()}, {h + TagAt, TagSize},
                                               &error))
            SVCORE_THROW(PlatformCryptException, "Cannot encrypt: %s", error.localizedDescription().c_str());
        produced = plaintext.size();
        turn.release();
    } else {
        turn.release();
        produced = cbcRun(true, key.bytes(), h + VectorAt, plaintext, out.data() + HeaderSize);
    }
    scramble(h, out.data());
    out.resize(HeaderSize + produced);
    guard.done = true;
}

void AESTransform::decrypt(ByteRange cipherData, MixedBuffer<256>& out, const AESKey& key, ByteRange aad)
{
    if (cipherData.size() < HeaderSize || cipherData.size() >= HeaderSize + MaxInput)
        SVCORE_THROW(CryptoException, "Unexpected input size");
    if (!key)
        SVCORE_THROW(CryptoException, "Null encryption key");
    if (kind_ != GCM && kind_ != CBC)
        SVCORE_THROW(CryptoException, "Unsupported AES mode");

    InputAside dataAside, aadAside;
    cipherData = dataAside.hold(cipherData, out);
    aad = aadAside.hold(aad, out);
    OutputGuard guard{out};
    const ByteRange body = cipherData.subspan(HeaderSize);
    takeOver(out, body.size());

    LocalHeader header;
    const std::uint8_t* h = header.bytes.data();
    scramble(cipherData.data(), header.bytes.data());
    if (compareBytes(h, Magic, sizeof Magic) != 0 || h[LengthAt] != HeaderSize || h[VersionAt] != Version)
        SVCORE_THROW(CryptoException, "Invalid Cipher Data");
    // The header is outside the authentication: a recorded length that differs from what was deciphered would
    // either cut the plaintext silently or hand out bytes never written, so both are refused.
    const std::uint32_t recorded = loadLittleEndian<std::uint32_t>(h + PlaintextLengthAt);

    std::size_t produced = 0;
    if (kind_ == GCM) {
        if (recorded != body.size())
            SVCORE_THROW(CryptoException, "Invalid Cipher Data");
        EngineTurn turn(*key.impl_);
        PlatformCryptBridge::ACError error;
        if (!turn.gcm(key.bytes()).decryptInto(body, {h + VectorAt, NonceSize}, aad, {h + TagAt, TagSize},
                                               out.span(), &error))
            SVCORE_THROW(PlatformCryptException, "Cannot decrypt: %s", error.localizedDescription().c_str());
        produced = body.size();
    } else {
        produced = cbcRun(false, key.bytes(), h + VectorAt, body, out.data());
        if (recorded != produced)
            SVCORE_THROW(CryptoException, "Invalid Cipher Data");
    }
    out.resize(produced);
    guard.done = true;
}

} // namespace svcrypto
