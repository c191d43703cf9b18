// HMAC keys through the crypt bridge's one-shot HMAC.
#include "svcrypto/svcrypto_HMACKey.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include "cryptbridge/ACPKeyHKDF.h"

namespace svcrypto {

struct HMACKey::State {
    explicit State(ByteRange key) noexcept : prf(key) {}
    PlatformCryptBridge::ACPKeyHKDF prf;
};

HMACKey::HMACKey(ByteRange key) : state_(std::make_unique<State>(key)) {}

// Defaulted here, where State is complete, as the unique_ptr needs that to delete it.
HMACKey::~HMACKey() = default;

void HMACKey::authenticate(ByteRange data, MixedBuffer<32>& out) const
{
    // The tag is built aside, so a failure leaves out unchanged and data may lie inside out.
    MixedBuffer<32> tag;
    tag.resize(PlatformCryptBridge::HmacSha256::Size);
    if (!state_->prf.stepInto(data, tag.data()))
        SVCORE_THROW(PlatformCryptException, "Cannot compute HMAC");
    out = std::move(tag);
}

} // namespace svcrypto
