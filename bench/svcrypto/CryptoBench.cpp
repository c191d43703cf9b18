// The library's seal, open, key agreement and signatures beside the same libcrypto calls made directly.
// Each pair is named "<operation>/ours" and "<operation>/libcrypto"; the ratios are printed at the end
// (goal: within 1.2).
#include "svcrypto/svcrypto_AESKey.h"
#include "svcrypto/svcrypto_AESTransform.h"
#include "svcrypto/svcrypto_PKey.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes Key(32, 0x4b);
const Bytes Aad(32, 0x11);

svcrypto::AESKey aesKey()
{
    svcrypto::AESKey key;
    key.fromBytes(Key);
    return key;
}

void sealOurs(benchmark::State& state, std::size_t n)
{
    const Bytes plaintext(n, 0x61);
    const svcrypto::AESKey key = aesKey();
    svcrypto::MixedBuffer<256> out;
    for (auto _ : state) {
        svcrypto::AESTransform(svcrypto::AESTransform::GCM).encrypt(plaintext, out, key, Aad);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A fresh context and random nonce per message, as the library does.
void sealDirect(const Bytes& plaintext, Bytes& out, std::uint8_t* nonce, std::uint8_t* tag)
{
    RAND_bytes(nonce, 12);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), Key.data(), nonce, nullptr);
    EVP_EncryptUpdate(ctx, nullptr, &len, Aad.data(), static_cast<int>(Aad.size()));
    EVP_EncryptUpdate(ctx, out.data(), &len, plaintext.data(), static_cast<int>(plaintext.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + len, &len);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(ctx);
}

void sealLibcrypto(benchmark::State& state, std::size_t n)
{
    const Bytes plaintext(n, 0x61);
    Bytes out(n);
    std::uint8_t nonce[12], tag[16];
    for (auto _ : state) {
        sealDirect(plaintext, out, nonce, tag);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void openOurs(benchmark::State& state, std::size_t n)
{
    const svcrypto::AESKey key = aesKey();
    svcrypto::MixedBuffer<256> sealed, out;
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
    std::uint8_t nonce[12], tag[16];
    sealDirect(plaintext, sealed, nonce, tag);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), Key.data(), nonce, nullptr);
        EVP_DecryptUpdate(ctx, nullptr, &len, Aad.data(), static_cast<int>(Aad.size()));
        EVP_DecryptUpdate(ctx, out.data(), &len, sealed.data(), static_cast<int>(n));
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag);
        if (EVP_DecryptFinal_ex(ctx, out.data() + len, &len) <= 0)
            state.SkipWithError("tag check failed");
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

struct Pair {
    svcrypto::ECDHKeyMaterial local, peer;
};

Pair keyPair()
{
    Pair p;
    svcrypto::PKey a, b;
    a.generate(svcrypto::PKeyType::ECDH);
    b.generate(svcrypto::PKeyType::ECDH);
    a.exportPrivateDER(p.local.privateKey);
    a.exportPublicDER(p.local.publicKey);
    b.exportPublicDER(p.peer.publicKey);
    p.local.mixValue.assign(Bytes(32, 1));
    p.peer.mixValue.assign(Bytes(32, 2));
    return p;
}

// One agreement as the library runs it: both keys from DER, the raw secret, one HMAC block.
void agreeOurs(benchmark::State& state)
{
    const Pair p = keyPair();
    svcrypto::MixedBuffer<32> out;
    for (auto _ : state) {
        svcrypto::ecdhDerive(p.local, p.peer, Aad, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void agreeLibcrypto(benchmark::State& state)
{
    const Pair p = keyPair();
    std::uint8_t secret[32], block[32];
    Bytes fixed(4 + 32 + 1 + Aad.size() + 4, 0);
    fixed[0] = 1;
    for (auto _ : state) {
        const unsigned char* in = p.local.privateKey.data();
        EVP_PKEY* priv = d2i_AutoPrivateKey(nullptr, &in, static_cast<long>(p.local.privateKey.size()));
        in = p.peer.publicKey.data();
        EVP_PKEY* pub = d2i_PUBKEY(nullptr, &in, static_cast<long>(p.peer.publicKey.size()));
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(priv, nullptr);
        std::size_t len = sizeof secret;
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_derive_set_peer_ex(ctx, pub, 1);
        EVP_PKEY_derive(ctx, secret, &len);
        unsigned int macLen = 0;
        HMAC(EVP_sha256(), secret, 32, fixed.data(), fixed.size(), block, &macLen);
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(pub);
        EVP_PKEY_free(priv);
        benchmark::DoNotOptimize(block);
    }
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

void signVerifyLibcrypto(benchmark::State& state)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    const Bytes data(256, 0x33);
    std::uint8_t signature[80];
    for (auto _ : state) {
        std::size_t len = sizeof signature;
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        EVP_DigestSignInit_ex(md, nullptr, "SHA256", nullptr, nullptr, key, nullptr);
        EVP_DigestSign(md, signature, &len, data.data(), data.size());
        EVP_MD_CTX_free(md);
        md = EVP_MD_CTX_new();
        EVP_DigestVerifyInit_ex(md, nullptr, "SHA256", nullptr, nullptr, key, nullptr);
        benchmark::DoNotOptimize(EVP_DigestVerify(md, signature, len, data.data(), data.size()));
        EVP_MD_CTX_free(md);
    }
    EVP_PKEY_free(key);
}

// Prints as usual and keeps the time of every run, so that each pair's ratio can be shown at the end. With
// repetitions the ratio is that of the means.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && !means_.count(run.run_name.str()))
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
                means_.insert(run.run_name.str());
            }
        }
    }

    void printRatios() const
    {
        std::printf("\nours / libcrypto (goal: within 1.2)\n");
        for (const auto& [name, time] : times_) {
            const auto slash = name.rfind("/ours");
            if (slash == std::string::npos)
                continue;
            const auto other = times_.find(name.substr(0, slash) + "/libcrypto");
            if (other != times_.end() && other->second > 0)
                std::printf("  %-14s %.3f\n", name.substr(0, slash).c_str(), time / other->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> means_;
};

} // namespace

int main(int argc, char** argv)
{
    for (auto [label, n] : {std::pair{"1KiB", std::size_t{1024}}, std::pair{"1MiB", std::size_t{1} << 20}}) {
        const std::string size = label;
        benchmark::RegisterBenchmark(("seal_" + size + "/ours").c_str(), sealOurs, n);
        benchmark::RegisterBenchmark(("seal_" + size + "/libcrypto").c_str(), sealLibcrypto, n);
        benchmark::RegisterBenchmark(("open_" + size + "/ours").c_str(), openOurs, n);
        benchmark::RegisterBenchmark(("open_" + size + "/libcrypto").c_str(), openLibcrypto, n);
    }
    benchmark::RegisterBenchmark("agree/ours", agreeOurs);
    benchmark::RegisterBenchmark("agree/libcrypto", agreeLibcrypto);
    benchmark::RegisterBenchmark("sign_verify/ours", signVerifyOurs);
    benchmark::RegisterBenchmark("sign_verify/libcrypto", signVerifyLibcrypto);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
