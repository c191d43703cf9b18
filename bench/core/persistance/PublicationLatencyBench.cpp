// From a publication arriving on the WebSocket to its JSON text at the service callback, through the shared
// core's C functions (connection mode 2), beside a bare loopback round trip. Reports p50 and p99 in microseconds
// over 10,000 changes, and their ratios to the round trip's. The fake unit listens on port 80 as a unit does: run
// as root or inside a private network namespace (tests/peers/private-network).
#include "service/sorvane_core.h"

#include "LoopbackRoundTrip.h"
#include "RatioReporter.h"
#include "WebSocketUnitPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUnitAddress = "127.0.0.93";
constexpr int kChanges = 10000;

struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    long mutes = 0;
    long initializations = 0;
};

Arrivals arrivals;

void onMessage(void*, const char* json)
{
    const bool mute = std::strstr(json, "\"key\":\"isMuted\"") != nullptr;
    const bool initialization = std::strstr(json, "\"key\":\"initialization\"") != nullptr;
    if (!mute && !initialization)
        return;
    {
        std::lock_guard lock(arrivals.mutex);
        arrivals.mutes += mute;
        arrivals.initializations += initialization;
    }
    arrivals.changed.notify_all();
}

void BM_PublicationToCallback(benchmark::State& state)
{
    SorvaneTest::WebSocketUnitPeer unit(kUnitAddress, 80);
    unit.setTree(R"j({"config":{"product_id":5242881,"release":"4.1.0"},"io":{"audio_status":{"master":true}},)j"
                 R"j("vantorix":{"volume":{"volume":-20,"mute":false},"preset":{"available":[],"current":{"id":1}}},)j"
                 R"j("metapresets":{"available":[],"current":{"id":-1}},"monitoring":{"remote":{}}})j");
    core_set_service_callback(nullptr, &onMessage);
    // Each repetition connects anew: it waits for its own connection's initialization.
    long initialized;
    {
        std::lock_guard lock(arrivals.mutex);
        initialized = arrivals.initializations;
    }
    core_connect(kUnitAddress, 2, "bench");
    {
        std::unique_lock lock(arrivals.mutex);
        if (!arrivals.changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrivals.initializations > initialized; })) {
            state.SkipWithError("the core did not connect to the fake unit");
            return;
        }
    }
    std::vector<double> micros;
    micros.reserve(kChanges);
    long expected;
    {
        std::lock_guard lock(arrivals.mutex);
        expected = arrivals.mutes;
    }
    int step = 0;
    for (auto _ : state) {
        // Alternate values: a repeated value changes nothing in the mirror and posts nothing.
        const char* json = (step++ % 2) ? R"j({"mute":false})j" : R"j({"mute":true})j";
        ++expected;
        const auto start = Clock::now();
        unit.publish("/vantorix/volume", json);
        std::unique_lock lock(arrivals.mutex);
        if (!arrivals.changed.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals.mutes >= expected; })) {
            state.SkipWithError("a publication did not arrive");
            break;
        }
        const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(elapsed / 1e6);
        micros.push_back(elapsed);
    }
    core_disconnect();
    BenchSupport::reportPercentiles(state, micros);
}
BENCHMARK(BM_PublicationToCallback)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    BenchSupport::loopbackRoundTrip(state, kUnitAddress);
}
BENCHMARK(BM_LoopbackRoundTrip)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"p50, publication to callback / round trip", "BM_PublicationToCallback",
                                         "BM_LoopbackRoundTrip", 2.0, "p50_us"},
                                        {"p99, publication to callback / round trip", "BM_PublicationToCallback",
                                         "BM_LoopbackRoundTrip", 2.0, "p99_us"}});
}
