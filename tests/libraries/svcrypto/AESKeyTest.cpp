/*
 * Checks the handle that holds an AES key: which sizes it accepts, how keys are generated, and how
 * handles share one key. Keys are read back through `exportBytes` to compare them. A refused size
 * or method leaves the handle empty, even if it held a key before.
 */
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_CryptoException.h"

#include "CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using svcrypto::AESKey;
using CryptoTest::Bytes;
using CryptoTest::messageOf;

Bytes exported(const AESKey& key)
{
    svcrypto::MixedBuffer<256> out;
    key.exportBytes(out);
    return {out.begin(), out.end()};
}

TEST(AESKeyTest, FromBytesTakesOnlyAesSizes)
{
    for (std::size_t n : {0u, 15u, 16u, 20u, 24u, 31u, 32u, 33u, 64u}) {
        SCOPED_TRACE(n);
        const Bytes bytes(n, 0x42);
        AESKey key;
        // Loading a key first shows that a refused size clears it; otherwise an empty handle at
        // the end would prove nothing.
        key.fromBytes(Bytes(32, 1)); // a key held before goes either way
        if (n == 16 || n == 24 || n == 32) {
            key.fromBytes(bytes);
            EXPECT_EQ(exported(key), bytes);
            continue;
        }
        try {
            key.fromBytes(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const svcrypto::CryptoException& e) {
            EXPECT_EQ(messageOf(e), "Unsupported AES key size.");
        }
        EXPECT_FALSE(key);
    }
}

TEST(AESKeyTest, GenerateGivesFreshKeysOfTheAskedSize)
{
    for (int method : {AESKey::CounterKDF, AESKey::PBKDF2}) {
        for (int bits : {128, 192, 256}) {
            SCOPED_TRACE("method " + std::to_string(method) + " bits " + std::to_string(bits));
            AESKey a, b;
            a.generate(bits, method);
            b.generate(bits, method);
            EXPECT_EQ(exported(a).size(), static_cast<std::size_t>(bits / 8));
            // Equal output from two calls would mean that no fresh randomness went into the key.
            EXPECT_NE(exported(a), exported(b));
        }
    }
}

TEST(AESKeyTest, GenerateRefusesOtherSizesAndMethodsLeavingTheHandleEmpty)
{
    struct Row {
        int bits;
        int method;
        // The last row pairs a valid size with an unknown method, so the method check is reached
        // on its own.
        const char* error;
    } rows[] = {{512, 1, "Unsupported AES key size"}, {0, 0, "Unsupported AES key size"},
                {256, 2, "Unsupported key generation method"}};
    for (const auto& r : rows) {
        AESKey key;
        key.fromBytes(Bytes(16, 1));
        try {
            key.generate(r.bits, r.method);
            ADD_FAILURE() << r.bits << " bits accepted";
        } catch (const svcrypto::CryptoException& e) {
            EXPECT_EQ(messageOf(e), r.error);
        }
        EXPECT_FALSE(key);
    }
}

TEST(AESKeyTest, HandlesShareOneKeyAndEmptyExportLeavesTheBuffer)
{
    AESKey a;
    a.fromBytes(Bytes(24, 9));
    AESKey b = a;
    AESKey c;
    c = std::move(a);
    EXPECT_FALSE(a);
    // Same address, so the copy and the moved handle refer to one key rather than to equal bytes.
    // Releasing `b` must therefore leave `c` usable.
    EXPECT_EQ(b.bytes().data(), c.bytes().data());
    b.release();
    EXPECT_EQ(exported(c), Bytes(24, 9));

    svcrypto::MixedBuffer<256> out;
    out.assign("kept", 4);
    // Exporting an empty handle is a no-op: the buffer keeps its 4 bytes instead of being emptied.
    AESKey().exportBytes(out);
    EXPECT_EQ(out.size(), 4u);
}

} // namespace
