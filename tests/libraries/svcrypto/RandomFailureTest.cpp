// A random source that fails, put in through libcrypto's replaceable generator: every user of random bytes raises
// the platform failure and leaves nothing half made.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_ECDHContext.h"
#include "svcrypto/svcrypto_PlatformCryptException.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <openssl/rand.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CryptoTest::Bytes;
using CryptoTest::bytesOf;

// libcrypto's generator reports failure as 0, or -1 when it cannot run at all; only 1 is success.
int failureCode = 0;
int failingBytes(unsigned char*, int) { return failureCode; }
int noStatus() { return 0; }

const RAND_METHOD failingMethod = {nullptr, failingBytes, nullptr, nullptr, failingBytes, noStatus};

class RandomFailureTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { failureCode = GetParam(); }
    void TearDown() override { RAND_set_rand_method(RAND_OpenSSL()); }

    void fail() { ASSERT_EQ(RAND_set_rand_method(&failingMethod), 1); }
};

std::string platformFailure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const svcrypto::PlatformCryptException& e) {
        const std::string what = e.what();
        return what.substr(0, what.find(" @ "));
    }
    return "no platform failure";
}

TEST_P(RandomFailureTest, EveryUserRaisesAndKeepsItsState)
{
    svcrypto::AESKey key;
    key.fromBytes(Bytes(32, 0x21));
    svcrypto::AESKey generated = key;
    svcrypto::ECDHContext context;
    context.generateKeys();
    const Bytes privateKey = bytesOf(context.localKeyMaterial().privateKey);
    const Bytes mix = bytesOf(context.localKeyMaterial().mixValue);
    svcrypto::MixedBuffer<256> sealed;

    fail();
    Bytes buffer(16, 0x5a);
    EXPECT_EQ(platformFailure([&] { svcrypto::randomBytes(buffer.data(), buffer.size()); }),
              "Cannot generate random data");

    EXPECT_EQ(platformFailure([&] { generated.generate(256, svcrypto::AESKey::CounterKDF); }),
              "Cannot generate random data");
    EXPECT_FALSE(generated) << "no key made of unfilled bytes";

    EXPECT_EQ(platformFailure([&] {
                  svcrypto::AESTransform(svcrypto::AESTransform::GCM).encrypt(Bytes(40, 1), sealed, key, {});
              }),
              "Cannot generate random data");
    EXPECT_EQ(sealed.size(), 0u) << "no cipher data with an unfilled nonce";

    EXPECT_EQ(platformFailure([&] { context.writeToken(); }), "Cannot generate random data");
    // Key generation draws on the same source; the key pair it could not make shows at its export.
    EXPECT_EQ(platformFailure([&] { context.generateKeys(); }), "Cannot export PKey Missing Private Key");
    EXPECT_EQ(bytesOf(context.localKeyMaterial().privateKey), privateKey) << "the old keys stay";
    EXPECT_EQ(bytesOf(context.localKeyMaterial().mixValue), mix);
}

INSTANTIATE_TEST_SUITE_P(FailureCodes, RandomFailureTest, ::testing::Values(0, -1));

} // namespace
