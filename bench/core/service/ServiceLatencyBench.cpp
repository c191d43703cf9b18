// From a state line arriving on the monitoring socket to its JSON text at the service callback, through the
// shared core's C functions, beside a bare loopback round trip on the same machine. Each reports p50 and p99 in
// microseconds over its iterations (10,000 changes).
#include "service/sorvane_core.h"

#include "TelnetUnitPeer.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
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

void reportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_StateLineToCallback(benchmark::State& state)
{
    SorvaneTest::TelnetUnitPeer unit(kUnitAddress, 44100);
    unit.setStateDump({"IDENTS kx4"});
    core_set_service_callback(nullptr, &onMessage);
    core_connect(kUnitAddress, 1, "bench");
    {
        std::unique_lock lock(arrivals.mutex);
        if (!arrivals.changed.wait_for(lock, std::chrono::seconds(5), [] { return arrivals.initializations > 0; })) {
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
    reportPercentiles(state, micros);
}
BENCHMARK(BM_StateLineToCallback)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    Poco::Net::ServerSocket server;
    server.bind(Poco::Net::SocketAddress(kUnitAddress, 0), true, false);
    server.listen();
    Poco::Net::StreamSocket client(server.address());
    client.setNoDelay(true);
    Poco::Net::StreamSocket peer = server.acceptConnection();
    peer.setNoDelay(true);
    std::thread echo([&] {
        char byte;
        while (peer.receiveBytes(&byte, 1) == 1)
            peer.sendBytes(&byte, 1);
    });
    std::vector<double> micros;
    micros.reserve(kChanges);
    char byte = 'v';
    for (auto _ : state) {
        const auto start = Clock::now();
        client.sendBytes(&byte, 1);
        client.receiveBytes(&byte, 1);
        const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(elapsed / 1e6);
        micros.push_back(elapsed);
    }
    client.shutdown();
    echo.join();
    reportPercentiles(state, micros);
}
BENCHMARK(BM_LoopbackRoundTrip)->Iterations(kChanges)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
