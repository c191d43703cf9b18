#pragma once
// AES keys as shared, counted objects whose bytes live in self-wiping buffers, and the handle that holds one.
// Key bytes never change after creation and key objects may be shared between threads; one thread at a time per
// handle.

#include "svcore/svcore_VRefCounted.h"
#include "svcrypto/svcrypto_MixedBuffer.h"
#include "svcrypto/svcrypto_Ops.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace svcrypto {

class AESKeyImpl : public svcore::VRefCounted {
public:
    ~AESKeyImpl() override;
    virtual ByteRange keyBytes() const noexcept = 0;

    // What the AES engine keeps with the key from one message to the next (the keyed cipher context, header
    // randomness drawn ahead); made by the first message, safe to reach from several threads.
    struct EngineState;
    EngineState& engineState() const;

private:
    mutable std::atomic<EngineState*> engineState_{nullptr};
};

// A key of Bits bits; the buffer holds exactly Bits / 8 bytes inline and is wiped with the object.
template <std::size_t Bits>
class AESKeyImplData final : public AESKeyImpl {
    static_assert(Bits == 128 || Bits == 192 || Bits == 256, "AES keys are 128, 192 or 256 bits");

public:
    static constexpr std::size_t Size = Bits / 8;

    explicit AESKeyImplData(ByteRange bytes) { key_.assign(bytes.data(), Size); }
    ~AESKeyImplData() override { key_.clear(); }

    // No writable view: the engine state keyed from these bytes must never see them change.
    ByteRange keyBytes() const noexcept override { return key_.span(); }

private:
    MixedBuffer<Size> key_;
};

class AESKey {
public:
    // Generation methods of generate().
    static constexpr int PBKDF2 = 0;
    static constexpr int CounterKDF = 1;

    AESKey() noexcept = default;
    AESKey(const AESKey& other) noexcept;
    AESKey(AESKey&& other) noexcept;
    AESKey& operator=(const AESKey& other) noexcept;
    AESKey& operator=(AESKey&& other) noexcept;
    ~AESKey();

    // A new random key of 128, 192 or 256 bits, its bytes derived from random inputs by the counter-mode
    // derivation (method 1) or PBKDF2 (method 0). The old key is released first; on any failure the handle stays
    // empty: CryptoException "Unsupported AES key size" or "Unsupported key generation method", or a failure of
    // the random source or the derivation.
    void generate(int bits, int method);
    // A copy of 16, 24 or 32 bytes; other lengths raise "Unsupported AES key size." and leave the handle empty.
    void fromBytes(ByteRange bytes);
    // The key bytes into out; an empty handle leaves out untouched.
    void exportBytes(MixedBuffer<256>& out) const;

    void release() noexcept;
    explicit operator bool() const noexcept { return impl_ != nullptr; }
    // The key bytes, or an empty range for an empty handle.
    ByteRange bytes() const noexcept { return impl_ ? impl_->keyBytes() : ByteRange(); }

private:
    friend class AESTransform;

    void adopt(AESKeyImpl* impl) noexcept;

    AESKeyImpl* impl_ = nullptr;
};

} // namespace svcrypto
