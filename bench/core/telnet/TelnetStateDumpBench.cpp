#include "telnet/TelnetMonitoringClient.h"
#include "telnet/TelnetStateLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

using namespace Sorvane::Communication::Telnet;

namespace {

constexpr int kLines = 10000;

// A full-state dump as a large unit sends it, repeated to 10,000 lines: lists, levels, status and meters.
std::string stateDump()
{
    const char* block[] = {
        "LABELS_CLEAR", "LABEL 1: Movie", "LABEL 2: Music Mix", "OK", "PROFILES_CLEAR", "PROFILE 3: Cinema", "OK",
        "SPEAKERS_CLEAR", "SPEAKER 0: 'L'", "SPEAKER 1: 'R'", "SPEAKER 2: 'C'", "SPEAKER 3: 'LFE'", "SPEAKER 4: 'LS'",
        "SPEAKER 5: 'RS'", "OK", "MUTE 0", "DIM 0", "VOLUME -20.5", "VOLUME_OFFSET 0", "CURRENT_PRESET 2",
        "SPEAKER_FUNCTION 7 1", "SRATE 48000", "METERS_IN -12.5 -13.0 -14.5 -20.0", "METERS_OUT -3.0 -4.0",
        R"(NETSTATUS ETH LINK "Connected" DHCP "1" IP "192.168.1.20" NETMASK "255.255.255.0" GATEWAY "g" DNS "d")",
        "OPTIMIZATION 1, CORRECTION 1, LEVEL_ALIGNMENT 1, TIME_ALIGNMENT 0", "IDENTS kx4,kx4_hifi",
    };
    std::string dump;
    for (int i = 0; i < kLines; ++i)
        dump.append(block[i % std::size(block)]).push_back('\n');
    return dump;
}

class DumpClient : public TelnetMonitoringClient {
public:
    DumpClient() { resetForFullState(); }
    void apply(std::string_view line) { applyStateLine(parseTelnetStateLine(line)); }
    bool send(const std::string&) override { return true; }
};

template <class F>
std::size_t eachLine(const std::string& bytes, F&& f)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (const void* lf = std::memchr(bytes.data() + start, '\n', bytes.size() - start)) {
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        f(std::string_view(bytes.data() + start, end - start));
        start = end + 1;
        ++count;
    }
    return count;
}

double bareSplitSeconds(const std::string& dump)
{
    double best = 1e9;
    for (int round = 0; round < 50; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        eachLine(dump, [&](std::string_view line) { bytes += line.size(); });
        benchmark::DoNotOptimize(bytes);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void bareLineSplit(benchmark::State& state)
{
    const std::string dump = stateDump();
    for (auto _ : state) {
        std::size_t bytes = 0;
        eachLine(dump, [&](std::string_view line) { bytes += line.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(bareLineSplit);

// Decode and apply every line, posting the notifications (no observers).
void parseStateDump(benchmark::State& state)
{
    const std::string dump = stateDump();
    const double split = bareSplitSeconds(dump);
    DumpClient client;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        eachLine(dump, [&](std::string_view line) { client.apply(line); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["x_bare_split"] = total / static_cast<double>(state.iterations()) / split;
}
BENCHMARK(parseStateDump);

} // namespace

BENCHMARK_MAIN();
