// One full secure status check (fetch from the unit, initiate and commit with the service), timed per side: the
// client's session steps, and the unit's and the service's answers. Each beside its floor: the P-256 key pairs,
// key agreements, signatures and verifications, GCM seals and opens and HMACs that side makes, done directly with
// libcrypto on keys parsed once (as `openssl speed` runs them). The counts were taken from the libraries' calls
// into libcrypto during one exchange; the ratios are printed at the end (goal: within 1.2, under 5 ms a side).
#include "sveclient/sveclient_StatusUpdateSession.h"

#include "UnitStatusPeer.h"
#include "UpdateServicePeer.h"

#include "svecommon/status/v1/svecommon_StatusEnvelopeElement_v1.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* Statement = R"({"srpid":1234,"version":"2.1.0","model":"vantorix"})";

svcrypto::MixedBuffer<256> decoded(const std::string& base64)
{
    svcrypto::MixedBuffer<256> bytes;
    svecommon::v1::decodeBase64(base64.data(), base64.size(), bytes);
    return bytes;
}

std::string base64(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    svcrypto::base64Encode(data, size, text);
    return text;
}

// Seconds spent in the timed calls.
class Stopwatch {
public:
    template <class F>
    decltype(auto) time(F&& f)
    {
        const auto start = Clock::now();
        struct Stop {
            Stopwatch& watch;
            Clock::time_point start;
            ~Stop() { watch.seconds += std::chrono::duration<double>(Clock::now() - start).count(); }
        } stop{*this, start};
        return f();
    }
    double seconds = 0;
};

// One exchange; client or service calls go through their own stopwatch.
void exchange(const StatusPeers::UnitStatusPeer& unit, StatusPeers::UpdateServicePeer& service, Stopwatch& client,
              Stopwatch& peers)
{
    sveclient::StatusUpdateSession session(svcrypto::Identifier::generate(), 60);
    std::string clientToken, document;
    client.time([&] { session.initiate(clientToken); });
    const StatusPeers::Answer fetched = peers.time([&] { return unit.answer(clientToken); });
    client.time([&] {
        session.readInitiateReply(fetched.token, decoded(fetched.envelopeData).span());
        session.reset();
        session.initiateCommit(clientToken, document);
    });
    const std::string initiateData = client.time(
        [&] { return base64(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()); });
    const StatusPeers::Answer initiated = peers.time([&] { return service.initiate(clientToken, initiateData); });
    std::string envelopeData;
    client.time([&] {
        session.readCommitReply(initiated.token, decoded(initiated.envelopeData).span());
        session.suspend();
        session.resume(initiated.token, clientToken);
        svcrypto::MixedBuffer<256> reply;
        session.writeReply(initiated.token, reply);
        envelopeData = base64(reply.data(), reply.size());
    });
    const StatusPeers::Answer committed = peers.time([&] { return service.commit(clientToken, envelopeData); });
    client.time([&] {
        session.readQuery(committed.token, decoded(committed.envelopeData).span());
        session.close();
        std::vector<svecommon::StatusRecord> records;
        session.exportElements(records);
        if (records.empty() || records.front().text().empty())
            std::abort();
    });
}

void exchangeSide(benchmark::State& state, bool clientSide)
{
    const StatusPeers::UnitStatusPeer unit(Statement);
    StatusPeers::UpdateServicePeer service([](std::string_view) { return std::string(R"({"targetSystemImageURL":"https://images.example/get?key=u-2.2.img","targetSystemImageMD5":"0123456789abcdef0123456789abcdef"})"); });
    for (auto _ : state) {
        Stopwatch client, peers;
        exchange(unit, service, client, peers);
        state.SetIterationTime(clientSide ? client.seconds : peers.seconds);
    }
}

// The primitives of one side, straight on libcrypto with every key parsed once.
class Primitives {
public:
    Primitives()
    {
        ecdh_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        peer_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        gcm_ = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
        mac_ = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        RAND_bytes(key_, sizeof key_);
        plaintext_.assign(4096, 0x61);
        sealed_.resize(4096);
        std::uint8_t tag[16];
        seal(1024, tag);
        std::copy(tag, tag + 16, tag_);
    }
    ~Primitives()
    {
        EVP_PKEY_free(ecdh_);
        EVP_PKEY_free(peer_);
        EVP_CIPHER_free(gcm_);
        EVP_MAC_free(mac_);
    }

    void keygen()
    {
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        benchmark::DoNotOptimize(key);
        EVP_PKEY_free(key);
    }
    void agree()
    {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, ecdh_, nullptr);
        std::uint8_t secret[32];
        std::size_t length = sizeof secret;
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_derive_set_peer_ex(ctx, peer_, 0);
        EVP_PKEY_derive(ctx, secret, &length);
        EVP_PKEY_CTX_free(ctx);
        benchmark::DoNotOptimize(secret);
    }
    void sign()
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        signatureLength_ = sizeof signature_;
        EVP_DigestSignInit_ex(ctx, nullptr, "SHA256", nullptr, nullptr, ecdh_, nullptr);
        EVP_DigestSign(ctx, signature_, &signatureLength_, plaintext_.data(), 100);
        EVP_MD_CTX_free(ctx);
    }
    void verify()
    {
        if (signatureLength_ == 0)
            sign();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestVerifyInit_ex(ctx, nullptr, "SHA256", nullptr, nullptr, ecdh_, nullptr);
        benchmark::DoNotOptimize(EVP_DigestVerify(ctx, signature_, signatureLength_, plaintext_.data(), 100));
        EVP_MD_CTX_free(ctx);
    }
    void seal(std::size_t n, std::uint8_t* tag)
    {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int length = 0;
        EVP_EncryptInit_ex2(ctx, gcm_, key_, nonce_, nullptr);
        EVP_EncryptUpdate(ctx, nullptr, &length, key_, 32);
        EVP_EncryptUpdate(ctx, sealed_.data(), &length, plaintext_.data(), static_cast<int>(n));
        EVP_EncryptFinal_ex(ctx, sealed_.data() + length, &length);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_CIPHER_CTX_free(ctx);
    }
    void seal(std::size_t n)
    {
        std::uint8_t tag[16];
        seal(n, tag);
    }
    void open(std::size_t n)
    {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int length = 0;
        std::vector<std::uint8_t> out(n + 16);
        EVP_DecryptInit_ex2(ctx, gcm_, key_, nonce_, nullptr);
        EVP_DecryptUpdate(ctx, nullptr, &length, key_, 32);
        EVP_DecryptUpdate(ctx, out.data(), &length, sealed_.data(), static_cast<int>(n));
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag_);
        benchmark::DoNotOptimize(EVP_DecryptFinal_ex(ctx, out.data() + length, &length));
        EVP_CIPHER_CTX_free(ctx);
    }
    void hmac()
    {
        EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac_);
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
        std::uint8_t out[32];
        std::size_t length = 0;
        EVP_MAC_init(ctx, key_, sizeof key_, params);
        EVP_MAC_update(ctx, plaintext_.data(), 41);
        EVP_MAC_final(ctx, out, &length, sizeof out);
        EVP_MAC_CTX_free(ctx);
        benchmark::DoNotOptimize(out);
    }

private:
    EVP_PKEY* ecdh_ = nullptr;
    EVP_PKEY* peer_ = nullptr;
    EVP_CIPHER* gcm_ = nullptr;
    EVP_MAC* mac_ = nullptr;
    std::uint8_t key_[32];
    std::uint8_t nonce_[12] = {};
    std::uint8_t tag_[16];
    std::uint8_t signature_[80];
    std::size_t signatureLength_ = 0;
    std::vector<std::uint8_t> plaintext_;
    std::vector<std::uint8_t> sealed_;
};

// What one side asks of libcrypto for one exchange with one unit statement: key pairs, agreements, signatures,
// verifications, GCM seals and opens (envelopes, sealed records and their keys) and HMACs.
struct Counts {
    int keygens;
    int agreements;
    int signatures;
    int verifications;
    int seals;
    int opens;
    int hmacs;
};

// The client: three requests' key pairs, four agreements, the source's signature; the envelopes, and each record
// opened once (an element keeps the record it opened: exporting and the commit document open none). The peers: the
// unit's and the service's key pairs, their agreements, the unit's and the service's signatures and the check of
// the unit's.
constexpr Counts ClientCounts{3, 4, 1, 0, 3, 11, 25};
constexpr Counts ServiceCounts{2, 4, 3, 1, 9, 5, 31};

void floorSide(benchmark::State& state, Counts counts)
{
    Primitives p;
    for (auto _ : state) {
        for (int i = 0; i < counts.keygens; ++i)
            p.keygen();
        for (int i = 0; i < counts.agreements; ++i)
            p.agree();
        for (int i = 0; i < counts.signatures; ++i)
            p.sign();
        for (int i = 0; i < counts.verifications; ++i)
            p.verify();
        for (int i = 0; i < counts.seals; ++i)
            p.seal(1024);
        for (int i = 0; i < counts.opens; ++i)
            p.open(1024);
        for (int i = 0; i < counts.hmacs; ++i)
            p.hmac();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("exchange_client/ours", exchangeSide, true)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("exchange_client/libcrypto", floorSide, ClientCounts)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("exchange_service/ours", exchangeSide, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("exchange_service/libcrypto", floorSide, ServiceCounts)->Unit(benchmark::kMicrosecond);
    std::vector<BenchSupport::Ratio> ratios = {
        {"exchange_client", "exchange_client/ours", "exchange_client/libcrypto", 1.2},
        {"exchange_service", "exchange_service/ours", "exchange_service/libcrypto", 1.2},
    };
    return BenchSupport::runWithRatios(argc, argv, std::move(ratios));
}
