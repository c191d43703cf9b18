#pragma once
// The floor of the latency benchmarks: one byte to a peer on loopback and back, over TCP without delay, on the
// address the benchmark's peer uses. Each latency benchmark reports p50 and p99 of its iterations in microseconds.

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace BenchSupport {

inline void reportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

inline void loopbackRoundTrip(benchmark::State& state, const char* address)
{
    using Clock = std::chrono::steady_clock;
    Poco::Net::ServerSocket server;
    server.bind(Poco::Net::SocketAddress(address, 0), true, false);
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
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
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

} // namespace BenchSupport
