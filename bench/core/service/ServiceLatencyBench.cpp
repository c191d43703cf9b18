// From a state line arriving on the monitoring socket to its JSON text at the service callback, through the
// shared core's C functions, beside a bare loopback round trip on the same machine. Each reports p50 and p99 in
// microseconds over its iterations (10,000 changes); the ratios of the two are printed at the end.
#include "service/sorvane_core.h"

#include "LoopbackRoundTrip.h"
#include "RatioReporter.h"
#include "TelnetUnitPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The unit's address; the core always dials the monitoring port 44100.
constexpr const char* kUnitAddress = "127.0.0.55";
constexpr int kChanges = 10000;

struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    long volumes = 0;
    long initializations = 0;
};

Arrivals arrivals;

void onMessage(void*, const char* json)
{
    const bool volume = std::strstr(json, "\"key\":\"volume\"") != nullptr;
    const bool initialization = std::strstr(json, "\"key\":\"initialization\"") != nullptr;
    if (!volume && !initialization)
        return;
    {
        std::lock_guard lock(arrivals.mutex);
        arrivals.volumes += volume;
        arrivals.initializations += initialization;
    }
    arrivals.changed.notify_all();
}

void BM_StateLineToCallback(benchmark::State& state)
{
    SorvaneTest::TelnetUnitPeer unit(kUnitAddress, 44100);
    unit.setStateDump({"IDENTS kx4"});
    core_set_service_callback(nullptr, &onMessage);
    // Each repetition connects anew: it waits for its own connection's initialization.
    long initialized;
    {
        std::lock_guard lock(arrivals.mutex);
        initialized = arrivals.initializations;
    }
    core_connect(kUnitAddress, 1, "bench");
    {
        std::unique_lock lock(arrivals.mutex);
        if (!arrivals.changed.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals.initializations > initialized; })) {
            state.SkipWithError("the core did not connect to the emulated unit");
            return;
        }
    }
    std::vector<double> micros;
    micros.reserve(kChanges);
    long expected;
    {
        std::lock_guard lock(arrivals.mutex);
        expected = arrivals.volumes;
    }
    int step = 0;
    for (auto _ : state) {
        // Alternate values: a repeated volume posts nothing.
        const std::string line = (step++ % 2) ? "VOLUME -20.0" : "VOLUME -20.5";
        ++expected;
        const auto start = Clock::now();
        unit.sendLines({line});
        std::unique_lock lock(arrivals.mutex);
        if (!arrivals.changed.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals.volumes >= expected; })) {
            state.SkipWithError("a volume change did not arrive");
            break;
        }
        const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(elapsed / 1e6);
        micros.push_back(elapsed);
    }
    core_disconnect();
    BenchSupport::reportPercentiles(state, micros);
}
BENCHMARK(BM_StateLineToCallback)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    BenchSupport::loopbackRoundTrip(state, kUnitAddress);
}
BENCHMARK(BM_LoopbackRoundTrip)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"p50, state line to callback / round trip", "BM_StateLineToCallback",
                                         "BM_LoopbackRoundTrip", 2.0, "p50_us"},
                                        {"p99, state line to callback / round trip", "BM_StateLineToCallback",
                                         "BM_LoopbackRoundTrip", 2.0, "p99_us"}});
}
