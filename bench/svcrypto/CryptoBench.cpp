// The library's seal, open, key agreement and signatures beside the bare libcrypto primitive, shaped as
// `openssl speed` runs it: the key scheduled or parsed once, a context reused, nothing drawn or checked per call.
// Each pair is named "<operation>/ours" and "<operation>/libcrypto"; the ratios are printed at the end.
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_PKey.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/x509.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both halves of a pair use this key and the associated data below, so they do the same cipher
// work. AES-256 needs exactly 32 bytes.
const Bytes Key(32, 0x4b);
const Bytes Aad(32, 0x11);

svcrypto::AESKey aesKey()
{
    svcrypto::AESKey key;
    key.fromBytes(Key);
    return key;
}

// The transform is built anew in each iteration, so its setup counts towards our time, while the
// key object and the output buffer are made once outside the loop.
void sealOurs(benchmark::State& state, std::size_t n)
{
    const Bytes plaintext(n, 0x61);
    const svcrypto::AESKey key = aesKey();
    svcrypto::MixedBuffer<256> out;
    for (auto _ : state) {
        svcrypto::AESTransform(svcrypto::AESTransform::GCM).encrypt(plaintext, out, key, Aad);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts the n message bytes only; the 32 bytes of associated data are
    // authenticated as well but not counted.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A context keyed once; each message sets its nonce (a counter here: the floor draws nothing) and runs the cipher.
class KeyedGcm {
public:
    explicit KeyedGcm(bool encrypting) : ctx_(EVP_CIPHER_CTX_new()), encrypting_(encrypting)
    {
        // The context takes its own reference to the fetched cipher at init, so the local one can
        // be released at once. The nonce stays null here because run() supplies it for each
        // message.
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
        EVP_CipherInit_ex2(ctx_, cipher, Key.data(), nullptr, encrypting ? 1 : 0, nullptr);
        EVP_CIPHER_free(cipher);
    }
    ~KeyedGcm() { EVP_CIPHER_CTX_free(ctx_); }

    // Both out and in span in.size() bytes, which must fit an int. The 16-byte tag is written when
    // encrypting and read when decrypting; the result is true when the tag was produced or, on
    // decryption, when it matched.
    bool run(const std::uint8_t* nonce, const Bytes& in, std::uint8_t* out, std::uint8_t* tag)
    {
        int len = 0;
        // Null cipher and key keep the ones already scheduled, and -1 keeps the direction, so only
        // the nonce changes.
        EVP_CipherInit_ex2(ctx_, nullptr, nullptr, nonce, -1, nullptr);
        // A null output marks the input as associated data, which GCM must receive before any
        // message bytes.
        EVP_CipherUpdate(ctx_, nullptr, &len, Aad.data(), static_cast<int>(Aad.size()));
        EVP_CipherUpdate(ctx_, out, &len, in.data(), static_cast<int>(in.size()));
        if (encrypting_) {
            EVP_CipherFinal_ex(ctx_, out + len, &len);
            // The tag exists only once the final call has finished the message.
            return EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
        }
        // The expected tag has to be set before the final call, since that call makes the
        // comparison.
        EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_SET_TAG, 16, tag);
        return EVP_CipherFinal_ex(ctx_, out + len, &len) > 0;
    }

private:
    EVP_CIPHER_CTX* ctx_;
    bool encrypting_;
};

void sealLibcrypto(benchmark::State& state, std::size_t n)
{
    const Bytes plaintext(n, 0x61);
    Bytes out(n);
    std::uint8_t nonce[12] = {}, tag[16];
    KeyedGcm gcm(true);
    std::uint64_t counter = 0;
    for (auto _ : state) {
        ++counter;
        // The counter fills the first 8 of the 12 nonce bytes and the last 4 stay zero, so each
        // message under this key gets its own nonce.
        std::memcpy(nonce, &counter, sizeof counter);
        gcm.run(nonce, plaintext, out.data(), tag);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void openOurs(benchmark::State& state, std::size_t n)
{
    const svcrypto::AESKey key = aesKey();
    svcrypto::MixedBuffer<256> sealed, out;
    // One message is sealed before timing starts and opened again in every iteration; key and
    // associated data must be the same in both calls for it to authenticate.
    svcrypto::AESTransform(svcrypto::AESTransform::GCM).encrypt(Bytes(n, 0x61), sealed, key, Aad);
    for (auto _ : state) {
        svcrypto::AESTransform(svcrypto::AESTransform::GCM).decrypt(sealed.span(), out, key, Aad);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void openLibcrypto(benchmark::State& state, std::size_t n)
{
    const Bytes plaintext(n, 0x61);
    Bytes sealed(n), out(n);
    std::uint8_t nonce[12] = {1}, tag[16];
    // A temporary encrypting context makes the ciphertext and tag; the decrypting one must then
    // run with the same nonce.
    KeyedGcm(true).run(nonce, plaintext, sealed.data(), tag);
    KeyedGcm gcm(false);
    for (auto _ : state) {
        // A run marked with an error is left out of the ratios by the reporter.
        if (!gcm.run(nonce, sealed, out.data(), tag))
            state.SkipWithError("tag check failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

struct Side {
    svcrypto::PKey key;
    svcrypto::ECDHKeyMaterial material;
};

// Every call generates a fresh key pair; mix only fills the 32-byte mix value, so sides with
// different numbers differ in both.
Side side(std::uint8_t mix)
{
    Side s;
    s.key.generate(svcrypto::PKeyType::ECDH);
    s.key.exportPrivateDER(s.material.privateKey);
    s.key.exportPublicDER(s.material.publicKey);
    s.material.mixValue.assign(Bytes(32, mix));
    return s;
}

// The local side's material as a session restored from its saved state holds it, the peer's as read from its
// token: DER only, parsed by the agreements.
void agreeOurs(benchmark::State& state)
{
    const Side local = side(1), peer = side(2);
    svcrypto::MixedBuffer<32> out;
    for (auto _ : state) {
        svcrypto::ecdhDerive(local.material, peer.material, Aad, out);
        benchmark::DoNotOptimize(out.data());
    }
}

// The first agreement with each new peer, as every new session makes it: the peer's key is parsed and checked.
void agreeNewPeerOurs(benchmark::State& state)
{
    const Side local = side(1);
    const Side peers[] = {side(2), side(3)};
    svcrypto::ECDHKeyMaterial peer;
    peer.mixValue.assign(Bytes(32, 2));
    svcrypto::MixedBuffer<32> out;
    std::size_t turn = 0;
    for (auto _ : state) {
        // The turn picks peers 1, 0, 1, 0 and so on, so no two successive iterations see the same
        // public key. Only the key changes; the mix value stays as set above.
        peer.publicKey.assign(peers[++turn % 2].material.publicKey);
        svcrypto::ecdhDerive(local.material, peer, Aad, out);
        benchmark::DoNotOptimize(out.data());
    }
}

EVP_PKEY* parsedPublic(const svcrypto::ECDHKeyMaterial& material)
{
    // The d2i call advances the pointer it is given, hence a local copy. The caller owns the
    // returned key and must free it.
    const unsigned char* in = material.publicKey.data();
    return d2i_PUBKEY(nullptr, &in, static_cast<long>(material.publicKey.size()));
}

EVP_PKEY* parsedPrivate(const svcrypto::ECDHKeyMaterial& material)
{
    const unsigned char* in = material.privateKey.data();
    return d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(material.privateKey.size()));
}

// The raw agreement and the one HMAC block of the derivation.
void agreeStep(EVP_PKEY_CTX* ctx, const Bytes& fixed)
{
    std::uint8_t secret[32], block[32];
    // The length goes in as capacity and comes back as the size written. The HMAC below reads 32
    // bytes regardless, which is the size of a P-256 shared secret.
    std::size_t len = sizeof secret;
    unsigned int macLen = 0;
    EVP_PKEY_derive(ctx, secret, &len);
    HMAC(EVP_sha256(), secret, 32, fixed.data(), fixed.size(), block, &macLen);
    benchmark::DoNotOptimize(block);
}

// Only the length matters to the cost: 4 + 32 + 1 + 32 + 4 = 73 bytes, a leading 1 and the rest
// zeros. Aad is defined earlier in the file, so its size is ready when this initializer runs.
const Bytes fixedInput = [] {
    Bytes fixed(4 + 32 + 1 + Aad.size() + 4, 0);
    fixed[0] = 1;
    return fixed;
}();

void agreeLibcrypto(benchmark::State& state)
{
    const Side local = side(1), peer = side(2);
    EVP_PKEY* priv = parsedPrivate(local.material);
    EVP_PKEY* pub = parsedPublic(peer.material);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(priv, nullptr);
    EVP_PKEY_derive_init(ctx);
    // The final 0 skips validation of the peer key, leaving the bare derivation in the loop; the
    // new-peer variant passes 1 and pays for the check each time.
    EVP_PKEY_derive_set_peer_ex(ctx, pub, 0);
    for (auto _ : state)
        agreeStep(ctx, fixedInput);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pub);
    EVP_PKEY_free(priv);
}

// libcrypto's own import of each new peer key, then the same.
void agreeNewPeerLibcrypto(benchmark::State& state)
{
    const Side local = side(1);
    const Side peers[] = {side(2), side(3)};
    EVP_PKEY* priv = parsedPrivate(local.material);
    std::size_t turn = 0;
    for (auto _ : state) {
        // Parsing, context setup and release all belong to the timed work here, as each peer
        // counts as new.
        EVP_PKEY* pub = parsedPublic(peers[++turn % 2].material);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(priv, nullptr);
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_derive_set_peer_ex(ctx, pub, 1);
        agreeStep(ctx, fixedInput);
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(pub);
    }
    EVP_PKEY_free(priv);
}

void signVerifyOurs(benchmark::State& state)
{
    svcrypto::PKey key;
    key.generate(svcrypto::PKeyType::ECDSA);
    const Bytes data(256, 0x33);
    svcrypto::MixedBuffer<256> signature;
    for (auto _ : state) {
        key.sign(data, signature);
        benchmark::DoNotOptimize(key.verify(data, signature.span()));
    }
}

// The digest, then signing and verifying it on contexts made once.
void signVerifyLibcrypto(benchmark::State& state)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    EVP_PKEY_CTX* signer = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_CTX* verifier = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_sign_init(signer);
    EVP_PKEY_verify_init(verifier);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    const Bytes data(256, 0x33);
    std::uint8_t digest[32], signature[80];
    for (auto _ : state) {
        unsigned int digestLen = 0;
        EVP_Digest(data.data(), data.size(), digest, &digestLen, sha256, nullptr);
        // Signing overwrites the length with the actual size, and DER signatures vary in size.
        // Without the reset, a 70-byte result would become the next call's capacity and could be
        // too small.
        std::size_t len = sizeof signature;
        EVP_PKEY_sign(signer, signature, &len, digest, digestLen);
        // The data is hashed a second time on purpose of parity: signing and verifying each start
        // from the message.
        EVP_Digest(data.data(), data.size(), digest, &digestLen, sha256, nullptr);
        benchmark::DoNotOptimize(EVP_PKEY_verify(verifier, signature, len, digest, digestLen));
    }
    EVP_MD_free(sha256);
    EVP_PKEY_CTX_free(verifier);
    EVP_PKEY_CTX_free(signer);
    EVP_PKEY_free(key);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<BenchSupport::Ratio> ratios;
    for (auto [label, n] : {std::pair{"1KiB", std::size_t{1024}}, std::pair{"1MiB", std::size_t{1} << 20}}) {
        for (auto [operation, ours, floor] : {std::tuple{"seal_", &sealOurs, &sealLibcrypto},
                                              std::tuple{"open_", &openOurs, &openLibcrypto}}) {
            const std::string name = operation + std::string(label);
            // The size is passed as a function argument, not through Arg(), so the name stays
            // exactly "seal_1KiB/ours", which the ratio entry looks up.
            benchmark::RegisterBenchmark((name + "/ours").c_str(), ours, n);
            benchmark::RegisterBenchmark((name + "/libcrypto").c_str(), floor, n);
            // The goal is on the median time ratio and includes the limit: 600 ns against 500 ns
            // gives 1.2 and is met.
            ratios.push_back({name, name + "/ours", name + "/libcrypto", 1.2});
        }
    }
    benchmark::RegisterBenchmark("agree/ours", agreeOurs);
    benchmark::RegisterBenchmark("agree/libcrypto", agreeLibcrypto);
    benchmark::RegisterBenchmark("agree_new_peer/ours", agreeNewPeerOurs);
    benchmark::RegisterBenchmark("agree_new_peer/libcrypto", agreeNewPeerLibcrypto);
    benchmark::RegisterBenchmark("sign_verify/ours", signVerifyOurs);
    benchmark::RegisterBenchmark("sign_verify/libcrypto", signVerifyLibcrypto);
    // These names must match the registrations above, or the pair is printed as not run.
    for (const char* name : {"agree", "agree_new_peer", "sign_verify"})
        ratios.push_back({name, std::string(name) + "/ours", std::string(name) + "/libcrypto", 1.2});
    // A missed goal is only printed; the exit status is 0 unless an argument is not recognized.
    return BenchSupport::runWithRatios(argc, argv, std::move(ratios));
}
